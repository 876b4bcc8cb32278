# SPDX-License-Identifier: MIT
"""Line-buffers the screen reader's debug log, so that what it speaks is on disk at once.

The screen reader writes its log through a buffered file, and the lines of one step reached the
disk only when the next step's lines pushed them out. Python imports this module by itself when
its folder is on PYTHONPATH; it changes nothing but the buffering of the file named by
E2E_ORCA_LOG.
"""
import builtins
import os

_open = builtins.open


def _open_line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
    if file == os.environ.get("E2E_ORCA_LOG") and "w" in mode:
        buffering = 1
    return _open(file, mode, buffering, *args, **kwargs)


builtins.open = _open_line_buffered
