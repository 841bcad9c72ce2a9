#!/bin/bash
#SBATCH --array=0-15
#SBATCH --cpus-per-task=4
BillPrintZENLOR --batch --from /shared/period.list --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT" \
  --jobs "$SLURM_CPUS_PER_TASK" --out /shared/out --report "/shared/report-$SLURM_ARRAY_TASK_ID.jsonl"
