#!/usr/bin/env python3
"""A real web server on 127.0.0.1 for the tests of archives read from a URL: Debian's nginx over
http and https, with a throw-away certificate authority and server certificate made by openssl
for this run, and a server that accepts connections and never answers.

As a module: `with WebServer() as web:` gives web.http, web.https (base addresses), web.http6
(the http address on [::1], empty where the machine has no IPv6 loopback), web.www (the
folder served), web.ca (the authority's certificate), web.silent (a base address that never
answers) and web.full (one whose connections are never made). As a command:
`web_server.py COMMAND...` runs COMMAND with those in FENDREL_TEST_HTTP, FENDREL_TEST_HTTPS,
FENDREL_TEST_HTTP6,
FENDREL_TEST_WWW, FENDREL_TEST_CA, FENDREL_TEST_SILENT, FENDREL_TEST_FULL and
FENDREL_TEST_TLS10 (https that speaks TLS 1.0 and 1.1 only), and nginx's
access log (address, status, bytes sent, range asked) in FENDREL_TEST_LOG, and stops the
servers after it; its exit status is the command's.

Locations served (each under both addresses):
  /files/...            the folder www, with ranges
  /no-ranges/...        the same folder, ranges switched off (max_ranges 0)
  /one-range/...        the same folder, one range per request at most (max_ranges 1)
  /slow/...             the same folder, sent at 8 KB a second
  /private/...          the same folder behind basic authentication: user "reader", password
                        "p@ss:word"
  /redirect/N/NAME      a redirect to /redirect/N-1/NAME, and /redirect/0/NAME to /files/NAME
  /loop/NAME            a redirect to itself
  /to-http/NAME         a redirect to the http address's /files/NAME
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

USER = "reader"
PASSWORD = "p@ss:word"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_port6():
    """A free port on ::1, or None where the machine has no IPv6 loopback."""
    try:
        with socket.socket(socket.AF_INET6) as s:
            s.bind(("::1", 0))
            return s.getsockname()[1]
    except OSError:
        return None


def run(*command, **kwargs):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   **kwargs)


def make_certificates(folder):
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.crt")
    key, csr, crt = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.crt"))
    ext = os.path.join(folder, "server.ext")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("openssl", "req", "-x509", *ec, "-keyout", ca_key, "-out", ca, "-days", "2",
        "-subj", "/CN=Fendrel test authority")
    run("openssl", "req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    run("openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
        "-out", crt, "-days", "2", "-extfile", ext)
    return ca, key, crt


CONFIG = """
worker_processes 1;
error_log {prefix}/error.log;
pid {prefix}/nginx.pid;
events {{ worker_connections 64; }}
http {{
  types {{ application/zip zip; text/plain txt; }}
  log_format ranges '$request_uri $status $bytes_sent "$http_range"';
  access_log {prefix}/access.log ranges;
  client_body_temp_path {prefix}/temp/body;
  proxy_temp_path {prefix}/temp/proxy;
  fastcgi_temp_path {prefix}/temp/fastcgi;
  uwsgi_temp_path {prefix}/temp/uwsgi;
  scgi_temp_path {prefix}/temp/scgi;
  server {{
    listen 127.0.0.1:{http};
    listen 127.0.0.1:{https} ssl;
    {listen6}
    ssl_certificate {crt};
    ssl_certificate_key {key};
    location /files/ {{ alias {www}/; }}
    location /no-ranges/ {{ alias {www}/; max_ranges 0; }}
    location /one-range/ {{ alias {www}/; max_ranges 1; }}
    location /slow/ {{ alias {www}/; limit_rate 8k; }}
    location /private/ {{
      alias {www}/;
      auth_basic "Fendrel tests";
      auth_basic_user_file {prefix}/users;
    }}
    location ~ ^/redirect/0/(.*)$ {{ return 302 /files/$1; }}
    location ~ ^/redirect/1/(.*)$ {{ return 301 /redirect/0/$1; }}
    location ~ ^/redirect/2/(.*)$ {{ return 307 /redirect/1/$1; }}
    location ~ ^/redirect/3/(.*)$ {{ return 308 /redirect/2/$1; }}
    location ~ ^/redirect/4/(.*)$ {{ return 302 /redirect/3/$1; }}
    location ~ ^/redirect/5/(.*)$ {{ return 302 /redirect/4/$1; }}
    location ~ ^/redirect/6/(.*)$ {{ return 302 /redirect/5/$1; }}
    location ~ ^/loop/(.*)$ {{ return 302 /loop/$1; }}
    location ~ ^/to-http/(.*)$ {{ return 302 http://127.0.0.1:{http}/files/$1; }}
  }}
  # A server that speaks TLS 1.0 and 1.1 only, which every client here must refuse.
  server {{
    listen 127.0.0.1:{tls10} ssl;
    ssl_certificate {crt};
    ssl_certificate_key {key};
    ssl_protocols TLSv1 TLSv1.1;
    ssl_ciphers DEFAULT@SECLEVEL=0;
    location /files/ {{ alias {www}/; }}
  }}
}}
"""


class Silent:
    """Accepts connections and never answers a byte."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(16)
        self.port = self.socket.getsockname()[1]
        self.held = []
        self.stopped = False
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while not self.stopped:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            self.held.append(connection)

    def close(self):
        self.stopped = True
        self.socket.close()
        for connection in self.held:
            connection.close()


class Full:
    """Listens with a backlog that is full from the start: a connection to it is never made."""

    def __init__(self):
        self.socket = socket.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(0)
        self.port = self.socket.getsockname()[1]
        self.held = []
        for _ in range(3):
            waiting = socket.socket()
            waiting.setblocking(False)
            try:
                waiting.connect(("127.0.0.1", self.port))
            except BlockingIOError:
                pass
            self.held.append(waiting)

    def close(self):
        for waiting in self.held:
            waiting.close()
        self.socket.close()


class WebServer:
    def __enter__(self):
        self.prefix = tempfile.mkdtemp(prefix="fendrel-web-")
        # nginx's workers run as nobody when the tests run as root.
        os.chmod(self.prefix, 0o755)
        self.www = os.path.join(self.prefix, "www")
        os.makedirs(self.www)
        os.makedirs(os.path.join(self.prefix, "temp"))
        self.ca, key, crt = make_certificates(self.prefix)
        for name in ("server.key", "server.crt"):
            os.chmod(os.path.join(self.prefix, name), 0o644)
        hashed = subprocess.run(["openssl", "passwd", "-apr1", PASSWORD], check=True,
                                capture_output=True, text=True).stdout.strip()
        with open(os.path.join(self.prefix, "users"), "w") as f:
            f.write(f"{USER}:{hashed}\n")
        os.chmod(os.path.join(self.prefix, "users"), 0o644)
        http, https, http6, tls10 = free_port(), free_port(), free_port6(), free_port()
        config = os.path.join(self.prefix, "nginx.conf")
        with open(config, "w") as f:
            f.write(CONFIG.format(prefix=self.prefix, www=self.www, http=http, https=https,
                                  tls10=tls10,
                                  listen6=f"listen [::1]:{http6};" if http6 else "",
                                  key=key, crt=crt))
        self.http6 = f"http://[::1]:{http6}" if http6 else ""
        self.nginx = subprocess.Popen(["nginx", "-p", self.prefix, "-c", config,
                                       "-g", "daemon off;"], stderr=subprocess.DEVNULL)
        self.http = f"http://127.0.0.1:{http}"
        self.https = f"https://127.0.0.1:{https}"
        self.tls10 = f"https://127.0.0.1:{tls10}"
        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", https), timeout=1).close()
                socket.create_connection(("127.0.0.1", http), timeout=1).close()
                break
            except OSError:
                if self.nginx.poll() is not None:
                    raise RuntimeError("nginx did not start: " + self.log("error.log"))
                time.sleep(0.05)
        self.quiet = Silent()
        self.silent = f"http://127.0.0.1:{self.quiet.port}"
        self.busy = Full()
        self.full = f"http://127.0.0.1:{self.busy.port}"
        return self

    def log(self, name="access.log"):
        try:
            with open(os.path.join(self.prefix, name)) as f:
                return f.read()
        except OSError:
            return ""

    def __exit__(self, *exc):
        self.quiet.close()
        self.busy.close()
        self.nginx.terminate()
        self.nginx.wait()
        shutil.rmtree(self.prefix, ignore_errors=True)


def main():
    with WebServer() as web:
        env = dict(os.environ, FENDREL_TEST_HTTP=web.http, FENDREL_TEST_HTTPS=web.https,
                   FENDREL_TEST_HTTP6=web.http6,
                   FENDREL_TEST_WWW=web.www, FENDREL_TEST_CA=web.ca,
                   FENDREL_TEST_SILENT=web.silent, FENDREL_TEST_FULL=web.full,
                   FENDREL_TEST_TLS10=web.tls10,
                   FENDREL_TEST_LOG=os.path.join(web.prefix, "access.log"))
        # The tests talk to 127.0.0.1 only: a proxy set for the machine must not take them.
        for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                     "ALL_PROXY"):
            env.pop(name, None)
        return subprocess.call(sys.argv[1:], env=env)


if __name__ == "__main__":
    sys.exit(main())
