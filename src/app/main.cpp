// Program entry of BillPrintZENLOR.
int main() { return 0; }
