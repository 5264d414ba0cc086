#!/usr/bin/python3
"""Mail servers for the upload tests, on 127.0.0.1 and a free port.

    smtp_server.py MODE FOLDER [USER PASSWORD]

Prints "PORT <n>" once it listens and runs until its standard input closes.

MODE "accept" is a real aiosmtpd server: AUTH LOGIN without TLS, accepting only USER and
PASSWORD. Each message it accepts is written to FOLDER as msg-<n>.eml (the content as
received, dots removed), msg-<n>.json (envelope, EHLO name, login) and msg-<n>.att (the first
attachment as Python's e-mail package decodes it, a reference for the client's Base64).

Every other MODE is a scripted server that answers like a real one until its fault:
  auth535    refuses the password
  rcpt550    refuses the recipient
  data554    refuses the message after the final "."
  closedata  closes the connection in the middle of the message
  silent     accepts the connection and never greets
  ehlo500    does not know EHLO; HELO works and the message is accepted
  stall      stops reading once DATA is accepted
  ok         has no fault
It writes the command lines it receives to FOLDER/commands.log.
"""
import asyncio
import email
import json
import os
import socket
import sys
import threading
import time

MODE, FOLDER = sys.argv[1], sys.argv[2]
USER = sys.argv[3] if len(sys.argv) > 3 else ""
PASSWORD = sys.argv[4] if len(sys.argv) > 4 else ""


def write_atomically(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.rename(path + ".tmp", path)


def run_aiosmtpd():
    import logging
    import warnings

    from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

    # Plain-text AUTH is what the test wants; the warnings about it are noise here.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)

    count = [0]

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            count[0] += 1
            base = os.path.join(FOLDER, "msg-%d" % count[0])
            content = envelope.original_content or envelope.content
            for part in email.message_from_bytes(content).walk():
                if part.get_content_type() == "application/octet-stream":
                    write_atomically(base + ".att", part.get_payload(decode=True) or b"")
                    break
            write_atomically(base + ".eml", content)
            meta = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "ehlo": session.host_name,
                "login": (session.auth_data.login.decode("latin-1")
                          if isinstance(session.auth_data, LoginPassword) else None),
            }
            write_atomically(base + ".json", json.dumps(meta).encode())
            return "250 Message accepted"

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == USER.encode()
              and auth_data.password == PASSWORD.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    async def main():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(
            lambda: SMTP(Handler(), authenticator=authenticate, auth_required=True,
                         auth_require_tls=False, decode_data=False, hostname="test.local"),
            "127.0.0.1", 0)
        announce(server.sockets[0].getsockname()[1])
        await loop.run_in_executor(None, sys.stdin.read)
        server.close()

    asyncio.run(main())


def serve_scripted(conn):
    log = open(os.path.join(FOLDER, "commands.log"), "ab", buffering=0)

    def send(*lines):
        for line in lines:
            # Each line on its own, so multi-line replies reach the client in several pieces.
            conn.sendall(line.encode() + b"\r\n")
            time.sleep(0.005)

    reader = conn.makefile("rb")
    if MODE == "silent":
        while conn.recv(4096):
            pass
        return
    send("220 test.local ESMTP")
    in_data = False
    data_bytes = 0
    while True:
        line = reader.readline(100000)
        if not line:
            return
        if in_data:
            data_bytes += len(line)
            if MODE == "closedata" and data_bytes > 2000:
                conn.shutdown(socket.SHUT_RDWR)
                conn.close()
                return
            if line == b".\r\n":
                in_data = False
                send("554 Message refused" if MODE == "data554" else "250 Queued")
            continue
        log.write(line)
        verb = line.split(b" ")[0].strip().upper()
        if verb == b"EHLO":
            send("500 Command not recognized") if MODE == "ehlo500" else send(
                "250-test.local", "250-8BITMIME", "250-AUTH LOGIN", "250 HELP")
        elif verb == b"HELO":
            send("250 test.local")
        elif verb == b"AUTH":
            send("334 VXNlcm5hbWU6")
            log.write(reader.readline(1000))
            send("334 UGFzc3dvcmQ6")
            log.write(reader.readline(1000))
            send("535 Authentication credentials invalid" if MODE == "auth535"
                 else "235 Authentication successful")
        elif verb == b"MAIL":
            send("250 OK")
        elif verb == b"RCPT":
            send("550 No such user" if MODE == "rcpt550" else "250 OK")
        elif verb == b"DATA":
            send("354 End data with <CR><LF>.<CR><LF>")
            if MODE == "stall":
                time.sleep(60)
                return
            in_data = True
        elif verb == b"QUIT":
            send("221 Bye")
            return
        else:
            send("500 Command not recognized")


def run_scripted():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)

    def accept_loop():
        while True:
            conn, _ = listener.accept()
            threading.Thread(target=serve_one, args=(conn,), daemon=True).start()

    def serve_one(conn):
        try:
            serve_scripted(conn)
        except OSError:
            pass
        finally:
            conn.close()

    threading.Thread(target=accept_loop, daemon=True).start()
    announce(listener.getsockname()[1])
    sys.stdin.read()


def announce(port):
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()


if __name__ == "__main__":
    (run_aiosmtpd if MODE == "accept" else run_scripted)()
    os._exit(0)
