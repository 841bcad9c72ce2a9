#!/usr/bin/python3
"""fault-smtp: an SMTP server on 127.0.0.1 for the mail tests' authentication
and failure cases (aiosmtpd).

  fault-smtp.py --port-file FILE [--store DIR] [--events FILE]
                [--mode MODE [ARG]] [--times N] [--good-first N]
                [--auth-user NAME --auth-password-file FILE [--auth-offered WHEN]]
                [--tls CERT KEY [--require-starttls]]

Listens at a port the kernel chooses and writes its number to FILE (whole:
written beside it, then renamed). Each accepted message is kept, as the client
sent it, in DIR/NNNN-QUEUEID.eml (NNNN counting from 0001). Every step is
appended to the events file as one JSON object a line: connect, silent, ehlo,
starttls, starttls-failed, auth (the user and whether it succeeded, never the password), mail,
rcpt and data (with the reply sent, and "late" when it waits), late-reply (the
late reply sent at last, also to a client gone), drop, disconnect; each with
the server's monotonic clock in seconds ("time").

Modes (the counts run over all connections):
  good               every message accepted: 250 2.0.0 Ok: queued as ID, each
                     with an ID of its own
  tempfail-first N   the first N messages answered 451 4.3.0 at the end of
                     DATA, the later ones accepted
  tempfail           every message answered 451 4.3.0
  reject-rcpt ADDR   RCPT TO ADDR answered 550 5.1.1; other recipients and the
                     messages accepted
  drop-data          after the 354 and the message's first line, the connection
                     is closed without an answer; only the first --times N
                     times when given, later messages accepted
  silent             connections are accepted and never greeted; with
                     --good-first N the first N connections are served as in
                     good
  late-data SECONDS  each message is kept at the end of DATA as in good, and
                     its 250 sent only SECONDS later (as a server that
                     answers after the client's timeout); only the first
                     --times N messages when given, later ones answered at once
With --auth-user, AUTH PLAIN or LOGIN with that user and the password in the
file (its first line) is required before MAIL; other credentials get 535 5.7.8.
--auth-offered before-starttls offers AUTH only before STARTTLS, and
first-connection only on the first connection; either takes MAIL without a
login (the mail event then has no "user"), as a server that lets a client
which skips its login send.
With --tls, STARTTLS is offered with that certificate and AUTH only after it;
--require-starttls refuses other commands before it.
Ends on SIGTERM or SIGINT.
"""

import argparse
import asyncio
import json
import logging
import os
import secrets
import signal
import ssl
import sys
import time
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, TLSSetupException

TEMPFAIL = "451 4.3.0 Temporary failure, please try again later"


class Server:
    """What all connections share: options, counters, the event log."""

    def __init__(self, options):
        self.options = options
        self.mode = options.mode[0]
        self.mode_arg = options.mode[1] if len(options.mode) > 1 else None
        self.connections = 0
        self.messages = 0  # DATA transactions that reached their end
        self.accepted = 0
        self.drops = 0
        self.lates = 0
        self.events = open(options.events, "a", buffering=1) if options.events else None
        self.password = None
        if options.auth_user:
            with open(options.auth_password_file, encoding="utf-8") as f:
                self.password = f.readline().rstrip("\r\n")

    def event(self, name, connection, **fields):
        if self.events:
            self.events.write(json.dumps({"event": name, "connection": connection, "time": time.monotonic(),
                                          **fields}) + "\n")

    def drops_now(self):
        """Whether this DATA is one to break off."""
        if self.mode != "drop-data" or (self.options.times is not None and self.drops >= self.options.times):
            return False
        self.drops += 1
        return True

    def late_now(self):
        """The seconds this DATA's reply waits, or 0."""
        if self.mode != "late-data" or (self.options.times is not None and self.lates >= self.options.times):
            return 0
        self.lates += 1
        return float(self.mode_arg)

    def data_reply(self):
        """The reply at the end of DATA, and the queue ID when accepted."""
        self.messages += 1
        if self.mode == "tempfail" or (self.mode == "tempfail-first" and self.messages <= int(self.mode_arg)):
            return TEMPFAIL, None
        self.accepted += 1
        queue_id = secrets.token_hex(4).upper() + f"{self.accepted:04X}"
        return f"250 2.0.0 Ok: queued as {queue_id}", queue_id


class Handler:
    """aiosmtpd's hooks: replies by mode, events, kept messages."""

    def __init__(self, server):
        self.server = server

    async def handle_EHLO(self, smtp, session, envelope, hostname, responses):
        session.host_name = hostname
        smtp.log("ehlo", hostname=hostname)
        offered = self.server.options.auth_offered
        hidden = (not self.server.options.auth_user
                  or (offered == "before-starttls" and smtp._tls_protocol is not None)
                  or (offered == "first-connection" and smtp.number > 1))
        if hidden:
            responses = [line for line in responses if not line.startswith("250-AUTH")]
        return responses

    def handle_STARTTLS(self, smtp, session, envelope):
        smtp.log("starttls")
        return True

    async def handle_MAIL(self, smtp, session, envelope, address, options):
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        smtp.log("mail", address=address, reply="250 2.1.0 Ok")
        return "250 2.1.0 Ok"

    async def handle_RCPT(self, smtp, session, envelope, address, options):
        server = self.server
        if server.mode == "reject-rcpt" and address.lower() == server.mode_arg.lower():
            reply = f"550 5.1.1 <{address}>: Recipient address rejected: User unknown"
        else:
            envelope.rcpt_tos.append(address)
            envelope.rcpt_options.extend(options)
            reply = "250 2.1.5 Ok"
        smtp.log("rcpt", address=address, reply=reply)
        return reply

    async def handle_DATA(self, smtp, session, envelope):
        server = self.server
        reply, queue_id = server.data_reply()
        fields = {"reply": reply, "from": envelope.mail_from, "to": envelope.rcpt_tos,
                  "size": len(envelope.original_content)}
        if queue_id and server.options.store:
            path = os.path.join(os.path.abspath(server.options.store), f"{server.accepted:04d}-{queue_id}.eml")
            with open(path, "wb") as f:
                f.write(envelope.original_content)
            fields["file"] = path
        late = server.late_now()
        if late:
            fields["late"] = late
        smtp.log("data", **fields)
        if late:
            await asyncio.sleep(late)
            smtp.log("late-reply", reply=reply)
        return reply


class Session(SMTP):
    """One connection: aiosmtpd's SMTP that logs its connection and can break
    off a DATA."""

    def __init__(self, server, **kwargs):
        super().__init__(Handler(server), **kwargs)
        self.server = server
        server.connections += 1
        self.number = server.connections

    def log(self, name, **fields):
        if name not in ("connect", "disconnect"):
            fields.setdefault("tls", self._tls_protocol is not None)
            if self.session and self.session.authenticated:
                fields.setdefault("user", self.server.options.auth_user)
        self.server.event(name, self.number, **fields)

    def connection_made(self, transport):
        if self._original_transport is None:  # not the TLS layer of STARTTLS
            peer = transport.get_extra_info("peername")
            self.log("connect", peer=f"{peer[0]}:{peer[1]}")
        super().connection_made(transport)

    def connection_lost(self, error):
        self.log("disconnect")
        super().connection_lost(error)

    async def smtp_STARTTLS(self, arg):
        try:
            await super().smtp_STARTTLS(arg)
        except TLSSetupException as error:
            self.log("starttls-failed", error=str(error.__cause__))
            raise

    async def smtp_DATA(self, arg):
        if self.envelope.rcpt_tos and not arg and self.server.drops_now():
            await self.push("354 End data with <CR><LF>.<CR><LF>")
            await self._reader.readuntil(b"\r\n")
            self.log("drop")
            self.transport.abort()
            return
        await super().smtp_DATA(arg)


class Silent(asyncio.Protocol):
    """A connection that is never greeted."""

    def __init__(self, server):
        self.server = server
        server.connections += 1
        self.number = server.connections

    def connection_made(self, transport):
        self.transport = transport  # held open
        peer = transport.get_extra_info("peername")
        self.server.event("connect", self.number, peer=f"{peer[0]}:{peer[1]}")
        self.server.event("silent", self.number)

    def connection_lost(self, error):
        self.server.event("disconnect", self.number)


def arguments():
    parser = argparse.ArgumentParser(description="An SMTP server with faults, for tests.")
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--store")
    parser.add_argument("--events")
    parser.add_argument("--mode", nargs="+", default=["good"], metavar=("MODE", "ARG"))
    parser.add_argument("--times", type=int)
    parser.add_argument("--good-first", type=int, default=0)
    parser.add_argument("--auth-user")
    parser.add_argument("--auth-password-file")
    parser.add_argument("--auth-offered", choices=["always", "before-starttls", "first-connection"],
                        default="always")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    parser.add_argument("--require-starttls", action="store_true")
    options = parser.parse_args()
    takes_arg = {"tempfail-first", "reject-rcpt", "late-data"}
    mode = options.mode[0]
    if mode not in takes_arg | {"good", "tempfail", "drop-data", "silent"}:
        parser.error(f"unknown mode {mode}")
    if len(options.mode) != (2 if mode in takes_arg else 1):
        parser.error(f"mode {mode} takes {'one argument' if mode in takes_arg else 'no argument'}")
    if mode == "tempfail-first" and not options.mode[1].isdigit():
        parser.error("tempfail-first takes a count")
    if mode == "late-data":
        try:
            float(options.mode[1])
        except ValueError:
            parser.error("late-data takes a number of seconds")
    if bool(options.auth_user) != bool(options.auth_password_file):
        parser.error("--auth-user and --auth-password-file go together")
    if options.auth_offered == "before-starttls" and not options.tls:
        parser.error("--auth-offered before-starttls needs --tls")
    if options.require_starttls and not options.tls:
        parser.error("--require-starttls needs --tls")
    return options


async def serve(options):
    server = Server(options)
    loop = asyncio.get_running_loop()
    tls = None
    if options.tls:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(*options.tls)

    def authenticate(smtp, session, envelope, mechanism, auth_data):
        user = auth_data.login.decode("utf-8", "replace")
        ok = user == options.auth_user and auth_data.password == server.password.encode("utf-8")
        smtp.log("auth", mechanism=mechanism, user=user, ok=ok)
        # handled=False: aiosmtpd sends 535 5.7.8 for a failure.
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    smtp_options = {"hostname": "localhost", "ident": "fault-smtp", "tls_context": tls,
                    "require_starttls": options.require_starttls,
                    "auth_require_tls": tls is not None and options.auth_offered != "before-starttls",
                    "loop": loop}
    if options.auth_user:
        smtp_options.update(auth_required=options.auth_offered == "always", authenticator=authenticate)

    def connection():
        silent = server.mode == "silent" and server.connections >= options.good_first
        return Silent(server) if silent else Session(server, **smtp_options)

    listener = await loop.create_server(connection, "127.0.0.1", 0)
    port = listener.sockets[0].getsockname()[1]
    with open(options.port_file + ".new", "w") as f:
        f.write(f"{port}\n")
    os.rename(options.port_file + ".new", options.port_file)

    stopped = loop.create_future()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stopped.set_result, None)
    await stopped
    listener.close()


def main():
    options = arguments()
    if options.store:
        os.makedirs(options.store, exist_ok=True)
    # aiosmtpd warns about AUTH without TLS; on loopback that is the point.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    asyncio.run(serve(options))
    return 0


if __name__ == "__main__":
    sys.exit(main())
