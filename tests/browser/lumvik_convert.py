"""Runs lumvik-convert on a text, as the browser tests need it."""

import subprocess
import sys


def convert(program, text, options=()):
    done = subprocess.run([program, *options], input=text, capture_output=True,
                          encoding="utf-8", timeout=10)
    if done.returncode != 0:
        sys.exit("%s failed (exit %d): %s" % (program, done.returncode, done.stderr))
    return done.stdout


def keep_lines_option(program):
    """The option that keeps line breaks, when this build has it."""
    usage = convert(program, "", ["--help"])
    return ["--keep-lines"] if "--keep-lines" in usage else []
