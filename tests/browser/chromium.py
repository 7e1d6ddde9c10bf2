"""Renders a page in Debian's headless Chromium and returns what probe.js saw."""

import html
import json
import os
import re
import shutil
import subprocess
import tempfile

WIDTHS = list(range(200, 801, 20))
PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "probe.js")
RESULT = re.compile(
    r'<script type="application/json" id="probe-result">(.*?)</script>', re.S)


def chromium():
    found = shutil.which("chromium")
    if not found:
        raise SystemExit("chromium not found on PATH (Debian package chromium)")
    return found


def render(page, widths=WIDTHS, timeout=50):
    """page: the HTML text as it would be served; the probe is appended."""
    with open(PROBE, encoding="utf-8") as f:
        probe = f.read()
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "page.html")
        with open(path, "w", encoding="utf-8") as f:
            f.write(page)
            f.write('\n<script data-widths="%s">%s</script>\n' %
                    (html.escape(json.dumps(widths)), probe))
        command = [
            chromium(), "--headless", "--disable-gpu", "--disable-quic",
            "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + os.path.join(scratch, "profile"),
            "--window-size=1000,800", "--dump-dom", "file://" + path
        ]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        try:
            done = subprocess.run(command, capture_output=True, timeout=timeout,
                                  env=dict(os.environ, LANG="C.UTF-8"))
        except subprocess.TimeoutExpired:
            raise SystemExit("chromium did not finish within %d s" % timeout)
    dom = done.stdout.decode("utf-8", "replace")
    found = RESULT.search(dom)
    if done.returncode != 0 or not found:
        raise SystemExit("chromium gave no probe result (exit %d):\n%s" %
                         (done.returncode, done.stderr.decode()[-2000:]))
    return json.loads(found.group(1))
