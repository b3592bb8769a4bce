"""Orca as the tests run it: without a speech server, so it says nothing aloud and starts no
speech daemon, and with its debug log written line by line, so what it would speak
("SPEECH OUTPUT: '...'") can be read as soon as it has said it.
    run_orca.py ORCA-ARGUMENTS...
"""
import builtins
import runpy
import shutil
import sys

_open = builtins.open


def _line_buffered(file, mode="r", *args, **kwargs):
    if "w" in mode and "b" not in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)


builtins.open = _line_buffered

# Orca's modules loaded in the order its own start-up loads them: Orca 48's import each other
# in a circle that only that order gets through.
from orca import orca as _orca  # noqa: E402,F401
from orca import speech  # noqa: E402

speech.init = lambda: None

sys.argv = ["orca"] + sys.argv[1:]
runpy.run_path(shutil.which("orca"), run_name="__main__")
