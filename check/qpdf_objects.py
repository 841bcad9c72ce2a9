"""A PDF's objects as qpdf reads them (qpdf --json), for the checkers
(billprintzenlor-check and the tests): references followed, streams' data
decoded, strings as text."""
import base64
import json
import subprocess
import sys


def load(path, password_file=None):
    """qpdf's JSON of a PDF (an encrypted one opened with the password on
    the first line of `password_file`); a file qpdf cannot read ends the
    checker with exit code 2."""
    command = ["qpdf", "--json=2", "--json-stream-data=inline", "--decode-level=generalized"]
    if password_file:
        command.append("--password-file=" + password_file)
    result = subprocess.run(command + [path], capture_output=True)
    if result.returncode not in (0, 3):  # 3: qpdf warned and went on
        sys.stderr.write(result.stderr.decode(errors="replace"))
        sys.exit(2)
    return json.loads(result.stdout)


def text(value):
    """A qpdf JSON string as text: u:... is text, b:... bytes (UTF-16 with its mark, else Latin-1)."""
    if isinstance(value, str) and value.startswith("u:"):
        return value[2:]
    if isinstance(value, str) and value.startswith("b:"):
        raw = bytes.fromhex(value[2:])
        if raw.startswith(b"\xfe\xff"):
            return raw[2:].decode("utf-16-be", errors="replace")
        return raw.decode("latin-1")
    return value


class Pdf:
    def __init__(self, path, password_file=None):
        doc = load(path, password_file)
        self.header, self.objects = doc["qpdf"]
        self.trailer = self.objects["trailer"]["value"]
        self.pages = [page["object"] for page in doc["pages"]]

    def get(self, value):
        """A value with an indirect reference followed."""
        if isinstance(value, str) and value.endswith(" 0 R"):
            entry = self.objects.get("obj:" + value, {})
            if "value" in entry:
                return entry["value"]
            return entry.get("stream", {}).get("dict", {})
        return value

    def data(self, reference):
        stream = self.objects.get("obj:" + reference, {}).get("stream", {})
        return base64.b64decode(stream.get("data", ""))

    def dictionaries(self):
        for name, entry in self.objects.items():
            if name == "trailer":
                continue
            if "value" in entry and isinstance(entry["value"], dict):
                yield name, entry["value"]
            elif "stream" in entry:
                yield name, entry["stream"]["dict"]
