#!/usr/bin/python3
"""read-mail: what the mail tests check of a message, as JSON.

  read-mail.py [--attachments DIR] FILE...

Parses each message file with Python's email package (policy default) and
prints a JSON list, one object a file, in the order given:

  file          the path
  headers       the header block's lines as they stand in the file (folded
                lines apart, line ends removed; bytes that are no UTF-8 shown
                as U+FFFD), to check for raw non-ASCII or injected lines
  header_ascii  whether every byte of the header block is ASCII
  from          {"address", "display_name"} of the first From address, or null
  to            [{"address", "display_name"}, ...]
  date          the Date field decoded, date_iso the same as ISO 8601 with its
                offset (null if it does not parse)
  subject       decoded (RFC 2047), unfolded
  message_id, mime_version   as they stand, unfolded
  content_type  the message's type ("multipart/mixed")
  parts         each leaf part, depth first: content_type, charset,
                transfer_encoding (lower case, null if none), filename
                (decoded: RFC 2231 or RFC 2047), disposition ("attachment",
                "inline" or null), headers (its "Name: value" fields as they
                stand); text (decoded, line ends as "\n") for a text/* part; for any other part
                or an attachment, its decoded bytes written to
                DIR/<message>-<part>.bin (both counted from 0, in the order
                of the list) as attachment, with size
  defects       what the email package found wrong, anywhere in the message
                ("where: DefectName: text"); an empty list for a sound message

Without --attachments, attachment bytes are not written (attachment null).
"""

import argparse
import json
import os
import re
import sys
from email import policy
from email.parser import BytesParser


def clean(text):
    """A str that JSON in UTF-8 can carry: undecodable bytes become U+FFFD."""
    if text is None:
        return None
    return str(text).encode("utf-8", "surrogateescape").decode("utf-8", "replace")


def header_block(raw):
    """The bytes before the first empty line."""
    for separator in (b"\r\n\r\n", b"\n\n"):
        end = raw.find(separator)
        if end >= 0:
            return raw[:end]
    return raw


def address(item):
    return {"address": clean(item.addr_spec), "display_name": clean(item.display_name)}


def addresses(message, name):
    field = message[name]
    return [address(a) for a in field.addresses] if field is not None and hasattr(field, "addresses") else []


def field(message, name):
    """The field decoded and unfolded (a line break before white space removed)."""
    value = message[name]
    return None if value is None else clean(re.sub(r"\r?\n(?=[ \t])", "", str(value)))


def defects_of(message):
    found = []
    for number, part in enumerate(message.walk()):
        where = "message" if number == 0 else f"part {number}"
        found += [f"{where}: {type(d).__name__}: {d}" for d in part.defects]
        for name, value in part.items():
            found += [f"{where} {name}: {type(d).__name__}: {d}" for d in getattr(value, "defects", ())]
    return [clean(d) for d in found]


def leaf(part, path):
    encoding = part.get("Content-Transfer-Encoding")
    result = {
        "content_type": part.get_content_type(),
        "charset": part.get_content_charset(),
        "transfer_encoding": str(encoding).strip().lower() if encoding is not None else None,
        "filename": clean(part.get_filename()),
        "disposition": part.get_content_disposition(),
        "headers": [clean(f"{name}: {value}") for name, value in part.raw_items()],
    }
    if part.get_content_maintype() == "text":
        result["text"] = clean(part.get_content().replace("\r\n", "\n"))
    if part.get_content_maintype() != "text" or result["disposition"] == "attachment":
        data = part.get_payload(decode=True) or b""
        result["size"] = len(data)
        result["attachment"] = None
        if path:
            with open(path, "wb") as f:
                f.write(data)
            result["attachment"] = os.path.abspath(path)
    return result


def read(path, index, attachment_dir):
    with open(path, "rb") as f:
        raw = f.read()
    message = BytesParser(policy=policy.default).parsebytes(raw)
    block = header_block(raw)
    date = message["Date"]
    parts = []
    for part in message.walk():
        if part.is_multipart():
            continue
        target = os.path.join(attachment_dir, f"{index}-{len(parts)}.bin") if attachment_dir else None
        parts.append(leaf(part, target))
    from_ = addresses(message, "From")
    return {
        "file": path,
        "headers": [clean(line.decode("utf-8", "surrogateescape")) for line in block.splitlines()],
        "header_ascii": block.isascii(),
        "from": from_[0] if from_ else None,
        "to": addresses(message, "To"),
        "date": field(message, "Date"),
        "date_iso": date.datetime.isoformat() if date is not None and getattr(date, "datetime", None) else None,
        "subject": field(message, "Subject"),
        "message_id": field(message, "Message-ID"),
        "mime_version": field(message, "MIME-Version"),
        "content_type": message.get_content_type(),
        "parts": parts,
        "defects": defects_of(message),
    }


def main():
    parser = argparse.ArgumentParser(description="Prints what a mail message holds, as JSON.")
    parser.add_argument("--attachments", metavar="DIR")
    parser.add_argument("files", nargs="+", metavar="FILE")
    options = parser.parse_args()
    if options.attachments:
        os.makedirs(options.attachments, exist_ok=True)
    messages = [read(path, index, options.attachments) for index, path in enumerate(options.files)]
    sys.stdout.buffer.write(json.dumps(messages, ensure_ascii=False, indent=1).encode("utf-8") + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
