import http.server, socketserver, sys
body = b"[update]\n<ver>9.0\x1b]0;owned\x07\x1b[2J.0.0</ver>\n<date>2026-01-01</date>\n<url>http://127.0.0.1/a</url>\n[/update]\n"
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200); self.send_header("Content-Length", str(len(body))); self.end_headers(); self.wfile.write(body)
    def log_message(self, *a): pass
s = socketserver.TCPServer(("127.0.0.1", 0), H); print(s.server_address[1], flush=True); s.serve_forever()
