"""Runs lumvik-convert on a text, as the browser tests need it."""

import concurrent.futures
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


def convert_each(program, units, options=(), jobs=8):
    """Each unit converted on its own, as a copy of it would be, and the
    indices of the results that a second conversion changes."""
    def twice(unit):
        once = convert(program, unit + "\n", options)
        return once, convert(program, once, options) != once

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        done = list(pool.map(twice, units))
    return ([once.rstrip("\n") for once, _ in done],
            [k for k, (_, unstable) in enumerate(done) if unstable])
