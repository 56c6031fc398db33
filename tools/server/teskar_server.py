#!/usr/bin/env python3
"""Local stand-in for the Orvane account and download server.

Speaks the requests QX Teskar makes (the four account endpoints, the signed download list and
the product archives) on 127.0.0.1 only, on a port chosen at start. Tests and local runs start
it, point QX_TESKAR_SERVER at http://127.0.0.1:<port> and stop it again.

    teskar_server.py --accounts DIR --key KEY.pem --port-file FILE
                     [--bundle PATH ...] [--teskar-package FILE --teskar-version V]
                     [--token-prefix XXXX] [--delay SECONDS] [--work DIR]

E-mailed codes are not sent anywhere: the last one is written to DIR/last-code.json and is
answered at GET /test/last-code. POST /test/control changes how the server behaves, so tests
can reach every answer QX Teskar handles (see Control below).
"""

import argparse
import base64
import hashlib
import hmac
import json
import os
import re
import secrets
import shutil
import signal
import sys
import tempfile
import threading
import time
import zipfile
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import unquote

from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import padding

EMAIL = re.compile(r"^[^@\s]+@[^@\s]+\.[^@\s]+$")
CODES_PER_HOUR = 3
TRIES_PER_QUARTER = 5
NESTING = 1000000  # the depth of a nested bad reply


class Control:
    """What tests may change while the server runs (POST /test/control, JSON object)."""

    def __init__(self, args):
        self.lock = threading.Lock()
        self.delay = args.delay            # seconds before every answer
        self.accounts_open = True          # False: account requests answer 503
        self.next_status = None            # the next account request answers this status, no body
        self.code_ttl = 900                # seconds an e-mailed code stays good
        self.token_prefix = args.token_prefix
        self.manifest = "ok"               # ok | 404 | 503 | 500html | tampered
                                           #    | nested (a signed payload of a million "[")
                                           #    | overlong (the signed list padded to several MiB)
        self.products = {}                 # id -> ok | cut | stall | bigger | badhash | nobundle | missing
                                           #       | link_out | link_abs
        self.published = None              # publication time to list (seconds), None: now
        self.listed_file = {}              # id -> file name to list instead of the real one (a product or "teskar")
        self.served_archive = {}           # id -> a local zip to list and serve as the product's package
        self.account_reply = "ok"          # ok | nested (a million "[") | overlong (a reply that would sign
                                           #    in, were it not several MiB long): the four account calls
        self.account_reply_status = 200    # the status sent with such a reply

    def update(self, changes):
        with self.lock:
            for key, value in changes.items():
                if key == "products":
                    self.products.update(value)
                elif hasattr(self, key):
                    setattr(self, key, value)

    def mode(self, product_id):
        with self.lock:
            return self.products.get(product_id, "ok")


def bundle_version(bundle):
    plist = os.path.join(bundle, "Contents", "Info.plist")
    if os.path.isfile(plist):
        text = open(plist, encoding="utf-8", errors="replace").read()
        m = re.search(r"<key>CFBundleShortVersionString</key>\s*<string>([^<]*)</string>", text)
        if m:
            return m.group(1).strip()
    info = os.path.join(bundle, "Contents", "Resources", "moduleinfo.json")
    if os.path.isfile(info):
        try:
            return str(json.load(open(info, encoding="utf-8")).get("Version", "")).strip()
        except ValueError:
            pass
    return ""


def add_tree(archive, folder, name):
    """Adds a bundle under its own name, keeping modes and symbolic links."""
    root = os.path.dirname(folder)
    for base, dirs, files in os.walk(folder):
        for entry in sorted(dirs) + sorted(files):
            path = os.path.join(base, entry)
            arcname = os.path.relpath(path, root)
            if os.path.islink(path):
                info = zipfile.ZipInfo(arcname)
                info.create_system = 3
                info.external_attr = (0o120777 << 16)
                archive.writestr(info, os.readlink(path))
            elif os.path.isdir(path):
                archive.write(path, arcname + "/")
            else:
                archive.write(path, arcname, zipfile.ZIP_DEFLATED, compresslevel=1)
    archive.write(folder, name + "/")


class Files:
    """The product archives and the download list built from the plug-in bundles of the build."""

    def __init__(self, args, work):
        self.work = work
        self.files = {}      # server path below /v1/downloads/ -> local file
        self.products = {}   # id -> {"version", "name", "linux": {...}, "mac": {...}, "partial": {...}}
        bundles = {}
        for path in args.bundle or []:
            path = os.path.abspath(path.rstrip("/"))
            if not os.path.isdir(path):
                continue
            name, ext = os.path.splitext(os.path.basename(path))
            bundles.setdefault(name, {})[ext] = path
        for name, kinds in sorted(bundles.items()):
            pid = name.lower()
            version = args.version or bundle_version(kinds.get(".vst3") or kinds.get(".component")) or "1.0.0"
            entry = {"version": version, "name": name}
            linux = [(".vst3", kinds[".vst3"])] if ".vst3" in kinds else []
            mac = [(k, kinds[k]) for k in (".component", ".vst3") if k in kinds]
            entry["linux"] = self.archive(f"plugins/{name}-{version}-linux.zip", name, linux)
            # Without an Audio Unit bundle the mac archive would hold the same as the linux one.
            entry["mac"] = (self.archive(f"plugins/{name}-{version}-mac.zip", name, mac)
                            if len(mac) > len(linux) else entry["linux"])
            entry["partial"] = self.archive(f"plugins/{name}-{version}-partial.zip", name, [])
            kinds_here = [".vst3"] + ([".component"] if ".component" in kinds else [])
            entry["link_out"] = self.linked(f"plugins/{name}-link-out.zip", name, kinds_here, "../../../etc")
            entry["link_abs"] = self.linked(f"plugins/{name}-link-abs.zip", name, kinds_here, tempfile.gettempdir())
            self.products[pid] = entry
        self.teskar = None
        if args.teskar_package:
            source = os.path.abspath(args.teskar_package)
            served = "teskar/" + os.path.basename(source)
            target = os.path.join(work, "teskar", os.path.basename(source))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
            self.files[served] = target
            self.teskar = {"version": args.teskar_version, "file": self.listing(served, target)}

    def archive(self, served, name, bundles):
        target = os.path.join(self.work, served)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with zipfile.ZipFile(target, "w") as z:
            for ext, path in bundles:
                add_tree(z, path, name + ext)
            if not bundles:
                z.writestr("README.txt", "Nothing to install here.\n")
        self.files[served] = target
        return self.listing(served, target)

    def linked(self, served, name, extensions, target):
        """An archive of small bundles that each hold a symbolic link leading out of the bundle."""
        path = os.path.join(self.work, served)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with zipfile.ZipFile(path, "w") as z:
            for ext in extensions:
                z.writestr(f"{name}{ext}/Contents/Resources/moduleinfo.json", '{"Version": "9.9.9"}')
                link = zipfile.ZipInfo(f"{name}{ext}/Contents/outside")
                link.create_system = 3
                link.external_attr = (0o120777 << 16)
                z.writestr(link, target)
        self.files[served] = path
        return self.listing(served, path)

    def served(self, local):
        """Lists a local archive (one a test made) and serves it under its own name."""
        served = "tests/" + os.path.basename(local)
        self.files[served] = local
        return self.listing(served, local)

    @staticmethod
    def listing(served, path):
        data = open(path, "rb").read()
        return {"file": served, "sha256": hashlib.sha256(data).hexdigest(), "size": len(data)}

    def manifest_json(self, control):
        products = {}
        for pid, entry in self.products.items():
            mode = control.mode(pid)
            obj = {"version": entry["version"]}
            with control.lock:
                local = control.served_archive.get(pid)
                listed_file = control.listed_file.get(pid)
            for platform in ("mac", "linux"):
                listing = dict(entry["partial"] if mode == "nobundle" else entry[platform])
                if mode in ("link_out", "link_abs"):
                    listing = dict(entry[mode])
                if local:
                    listing = self.served(local)
                if mode == "bigger":
                    listing["size"] -= 1
                elif mode == "badhash":
                    listing["sha256"] = listing["sha256"][::-1]
                elif mode == "missing":
                    listing["file"] = "plugins/missing.zip"
                if listed_file is not None:
                    listing["file"] = listed_file
                obj[platform] = listing
            products[pid] = obj
        with control.lock:
            published = control.published
            teskar_file = control.listed_file.get("teskar")
        doc = {"type": "qx-manifest", "published": int(time.time()) if published is None else published,
               "products": products}
        if self.teskar:
            listing = dict(self.teskar["file"])
            if teskar_file is not None:
                listing["file"] = teskar_file
            doc["teskar"] = {"version": self.teskar["version"], "mac": listing, "linux": listing}
        return doc


class Accounts:
    """Accounts kept as one JSON file per address in the folder given on the command line."""

    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.codes = {}      # email -> (code, expires)
        self.sent = {}       # email -> [times codes were sent]
        self.failures = {}   # email -> [times of wrong passwords]
        os.makedirs(folder, mode=0o700, exist_ok=True)

    def path(self, email):
        return os.path.join(self.folder, hashlib.sha256(email.encode()).hexdigest() + ".json")

    def load(self, email):
        try:
            return json.load(open(self.path(email), encoding="utf-8"))
        except (OSError, ValueError):
            return None

    def store(self, record):
        path = self.path(record["email"])
        tmp = path + ".tmp"
        fd = os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.replace(tmp, path)

    @staticmethod
    def hash(password, salt):
        return hashlib.pbkdf2_hmac("sha256", password.encode(), bytes.fromhex(salt), 100000).hex()

    def issue(self, record, prefix):
        token = prefix + secrets.token_urlsafe(24)
        record.setdefault("tokens", []).append(hashlib.sha256(token.encode()).hexdigest())
        return token


def within(times, seconds, now):
    """The times of a log that fall in the last `seconds` before now."""
    return [t for t in times if now - t < seconds]


def with_email(handler):
    """An account call that needs a well-formed address: answers bad_email without one, else passes
    the handler the address trimmed and lower-cased."""

    def checked(self, body):
        email = str(body.get("email", "")).strip().lower()
        if not EMAIL.match(email):
            return self.answer_json(400, {"error": "bad_email"})
        return handler(self, body, email)

    return checked


def make_handler(control, files, accounts, key, stopping):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "OrvaneStandIn/1"

        def log_message(self, fmt, *args):
            if os.environ.get("QX_SERVER_LOG"):
                sys.stderr.write("server: " + (fmt % args) + "\n")

        def answer(self, status, body=b"", content_type="application/json"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def answer_json(self, status, obj):
            self.answer(status, json.dumps(obj).encode())

        def answer_even_if_dropped(self, status, body, content_type):
            # The client stops reading a body it finds too long and closes the connection.
            try:
                self.answer(status, body, content_type)
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True

        def bad_account_reply(self, reply, status):
            if reply == "nested":
                body = b"[" * NESTING
            else:
                with control.lock:
                    prefix = control.token_prefix
                body = json.dumps({"email": "long@example.com", "token": prefix + "x" * 32,
                                   "padding": "x" * (3 * 1024 * 1024)}).encode()
            self.answer_even_if_dropped(int(status), body, "application/json")

        def pause(self):
            with control.lock:
                delay = control.delay
            if delay:
                stopping.wait(float(delay))

        # ---------------------------------------------------------------- GET
        def do_GET(self):
            self.pause()
            path = self.path.split("?", 1)[0]
            if path == "/test/last-code":
                try:
                    self.answer(200, open(os.path.join(accounts.folder, "last-code.json"), "rb").read())
                except OSError:
                    self.answer_json(404, {"error": "no_code"})
                return
            if path == "/v1/downloads/manifest.qxm":
                return self.manifest()
            if path.startswith("/v1/downloads/"):
                return self.download(unquote(path[len("/v1/downloads/"):]))
            self.answer_json(404, {"error": "not_found"})

        def manifest(self):
            with control.lock:
                mode = control.manifest
            if mode in ("404", "503"):
                return self.answer_json(int(mode), {"error": "nothing_published"})
            if mode == "500html":
                return self.answer(500, b"<html><body>Internal error</body></html>", "text/html")
            if mode == "nested":
                payload = b"[" * NESTING
            else:
                doc = files.manifest_json(control)
                if mode == "overlong":
                    doc["padding"] = "x" * (6 * 1024 * 1024)
                payload = json.dumps(doc).encode()
            signature = key.sign(b"QXM1\n" + payload, padding.PKCS1v15(), hashes.SHA256())
            if mode == "tampered":
                payload = payload.replace(b'"qx-manifest"', b'"qx-manifest" ')
            body = b"QXM1." + base64.b64encode(payload) + b"." + base64.b64encode(signature) + b"\n"
            self.answer_even_if_dropped(200, body, "text/plain")

        def download(self, served):
            local = files.files.get(served)
            if local is None:
                return self.answer_json(404, {"error": "not_found"})
            data = open(local, "rb").read()
            pid = next((p for p, e in files.products.items()
                        if served in (e["linux"]["file"], e["mac"]["file"], e["partial"]["file"])), None)
            mode = control.mode(pid) if pid else "ok"
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if mode in ("cut", "stall"):
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                if mode == "stall":
                    stopping.wait(120)
                self.close_connection = True
                return
            self.wfile.write(data)

        # --------------------------------------------------------------- POST
        def do_POST(self):
            self.pause()
            length = int(self.headers.get("Content-Length") or 0)
            raw = self.rfile.read(length) if length else b""
            try:
                body = json.loads(raw.decode("utf-8")) if raw else {}
                if not isinstance(body, dict):
                    body = {}
            except ValueError:
                body = {}
            path = self.path.split("?", 1)[0]
            if path == "/test/control":
                control.update(body)
                return self.answer_json(200, {"ok": True})
            if path.startswith("/v1/account/"):
                with control.lock:
                    reply, status = control.account_reply, control.account_reply_status
                if reply != "ok":
                    return self.bad_account_reply(reply, status)
            handlers = {"/v1/account/login": self.login, "/v1/account/signin": self.signin,
                        "/v1/account/verify": self.verify, "/v1/account/logout": self.logout}
            if path not in handlers:
                return self.answer_json(404, {"error": "not_found"})
            with control.lock:
                forced, control.next_status = control.next_status, None
                open_ = control.accounts_open
            if forced:
                return self.answer(int(forced), b"", "text/plain")
            if not open_ and path != "/v1/account/logout":
                return self.answer_json(503, {"error": "accounts_unavailable"})
            with accounts.lock:
                handlers[path](body)

        def answer_token(self, email, record):
            """Issues the account a new token, keeps it and answers with it."""
            with control.lock:
                prefix = control.token_prefix
            token = accounts.issue(record, prefix)
            accounts.store(record)
            self.answer_json(200, {"email": email, "token": token})

        @with_email
        def login(self, body, email):
            now = time.time()
            recent = within(accounts.sent.get(email, []), 3600, now)
            if len(recent) >= CODES_PER_HOUR:
                return self.answer_json(429, {"error": "rate_limited"})
            accounts.sent[email] = recent + [now]
            code = f"{secrets.randbelow(1000000):06d}"
            with control.lock:
                ttl = control.code_ttl
            accounts.codes[email] = (code, now + float(ttl))
            record = {"email": email, "code": code, "purpose": str(body.get("purpose", "")),
                      "sent": str(body.get("email", ""))}
            path = os.path.join(accounts.folder, "last-code.json")
            with open(path + ".tmp", "w", encoding="utf-8") as f:
                json.dump(record, f)
            os.replace(path + ".tmp", path)
            self.answer_json(200, {"ok": True})

        @with_email
        def signin(self, body, email):
            now = time.time()
            tries = within(accounts.failures.get(email, []), 900, now)
            if len(tries) >= TRIES_PER_QUARTER:
                return self.answer_json(429, {"error": "too_many_tries"})
            record = accounts.load(email)
            password = str(body.get("password", ""))
            if record is None or not hmac.compare_digest(record["hash"], accounts.hash(password, record["salt"])):
                accounts.failures[email] = tries + [now]
                return self.answer_json(401, {"error": "bad_login"})
            accounts.failures.pop(email, None)
            self.answer_token(email, record)

        @with_email
        def verify(self, body, email):
            pending = accounts.codes.get(email)
            code = str(body.get("code", ""))
            if pending is None or not hmac.compare_digest(pending[0], code):
                return self.answer_json(400, {"error": "bad_code"})
            if time.time() > pending[1]:
                del accounts.codes[email]
                return self.answer_json(400, {"error": "code_expired"})
            password = str(body.get("password", ""))
            if len(password) < 8:
                return self.answer_json(400, {"error": "weak_password"})
            del accounts.codes[email]
            record = accounts.load(email) or {"email": email}
            record["salt"] = secrets.token_hex(16)
            record["hash"] = accounts.hash(password, record["salt"])
            record["tokens"] = []
            accounts.failures.pop(email, None)
            self.answer_token(email, record)

        def logout(self, body):
            digest = hashlib.sha256(str(body.get("token", "")).encode()).hexdigest()
            for name in os.listdir(accounts.folder):
                if not name.endswith(".json") or name == "last-code.json":
                    continue
                try:
                    record = json.load(open(os.path.join(accounts.folder, name), encoding="utf-8"))
                except (OSError, ValueError):
                    continue
                if digest in record.get("tokens", []):
                    record["tokens"].remove(digest)
                    accounts.store(record)
            self.answer_json(200, {"ok": True})

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--accounts", required=True, help="folder that keeps the accounts")
    parser.add_argument("--key", required=True, help="PEM private key the download list is signed with")
    parser.add_argument("--port-file", help="file the chosen port is written to")
    parser.add_argument("--bundle", action="append", help="a plug-in bundle to publish (.vst3 or .component)")
    parser.add_argument("--version", help="version to publish (default: read from the bundles)")
    parser.add_argument("--teskar-package", help="a QX Teskar package to publish as \"teskar\"")
    parser.add_argument("--teskar-version", default="1.0.0")
    parser.add_argument("--token-prefix", default="qxt1")
    parser.add_argument("--work", help="folder for the built archives (default: a new temporary folder)")
    parser.add_argument("--delay", type=float, default=0.0, help="seconds to wait before every answer")
    args = parser.parse_args()

    key = serialization.load_pem_private_key(open(args.key, "rb").read(), password=None)
    own_work = not args.work
    work = tempfile.mkdtemp(prefix="qx-server-") if own_work else os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    stopping = threading.Event()
    control = Control(args)
    files = Files(args, work)
    accounts = Accounts(os.path.abspath(args.accounts))

    server = ThreadingHTTPServer(("127.0.0.1", 0), make_handler(control, files, accounts, key, stopping))
    server.daemon_threads = True
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(f"{port}\n")
        os.replace(args.port_file + ".tmp", args.port_file)
    print(f"Listening on http://127.0.0.1:{port}", flush=True)

    def stop(*_):
        stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    # A test that dies without stopping the server must not leave it running: end with the parent.
    parent = os.getppid()

    def watch_parent():
        while not stopping.wait(1.0):
            if os.getppid() != parent:
                stop()
                return

    threading.Thread(target=watch_parent, daemon=True).start()
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        if own_work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
