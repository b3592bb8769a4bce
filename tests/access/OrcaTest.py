"""Kalmora as a blind person hears it: Orca itself on the test's accessibility bus, Kalmora
driven from the keyboard alone, and what Orca would speak read from its debug log.

Run by accessibility_test.sh after AccessibilityTest, on the same bus and display.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from AccessibilityTest import Kalmora, eventually, stop

RUN_ORCA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_orca.py")
# An utterance may span lines; its voice follows it.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?[{\[]", re.DOTALL)


class Orca:
    """The screen reader, speaking into its log."""

    def __init__(self, folder):
        self.log = os.path.join(folder, "orca.log")
        prefs = os.path.join(folder, "orca-prefs")
        os.makedirs(prefs)
        environment = dict(os.environ, HOME=folder, GSETTINGS_BACKEND="memory")
        self.process = subprocess.Popen([sys.executable, RUN_ORCA, "--user-prefs", prefs, "--debug-file", self.log,
                                         "--disable", "braille", "--disable", "main-window",
                                         "--disable", "splash-window"],
                                        env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        self.heard = 0

    def text(self):
        try:
            with open(self.log, errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def lines(self):
        return self.text().splitlines()

    def ready(self):
        return any("EVENT MANAGER: Activated" in line for line in self.lines())

    def spoken(self):
        return [" ".join(said.split()) for said in SPOKEN.findall(self.text())]

    def says(self, pattern, seconds=5.0):
        """Whether Orca speaks `pattern` (found in one utterance) from here on, within
        `seconds`, and what it said meanwhile."""
        def first():
            return next((i for i, said in enumerate(self.spoken()[self.heard:]) if re.search(pattern, said)), None)

        found = eventually(lambda: first() is not None, seconds)
        new = self.spoken()[self.heard:]
        if found:
            new = new[:first() + 1]
            self.heard += len(new)
        return found, new

    def close(self):
        stop(self.process)


def orca_major():
    found = subprocess.run([sys.executable, "-c", "from orca import orca_platform; print(orca_platform.version)"],
                           capture_output=True, text=True).stdout.strip()
    return int(found.split(".")[0]) if found.split(".")[0].isdigit() else 0


# Steps Orca 48 (Debian 13) leaves unspoken, and why. It hears a key it does not take only
# after the program has acted on it: the first Tab into a window that holds the focus itself
# finds the control already focused while Orca's locus is still the window, and Orca moves its
# locus there without a word ("tab" is all it says), so the focus event that follows is no news.
UNSPOKEN_BY_ORCA_48 = {"Tab": "Orca 48 moves its locus to an already focused control silently"}

# What Orca 48 words otherwise: a slider's value is read as its text, with its unit.
WORDED_BY_ORCA_48 = {"Up": "^2s$"}


# What each Orca speaks for each of Kalmora's announcements, once: Orca 43 the notification the
# program shows for it, Orca 48 the Announcement signal's text (the program shows no
# notification to a reader that listens for the signal, which Orca 48 would speak as well).
ANNOUNCEMENTS_HEARD = {
    43: {"The meditation has begun": "notification The meditation has begun.",
         "The sitting has ended": "notification The sitting has ended."},
    48: {"The meditation has begun": "The meditation has begun",
         "The sitting has ended": "The sitting has ended"},
}


def other_orcas():
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True).stdout.split()


@unittest.skipIf(shutil.which("orca") is None, "Orca is not installed")
class OrcaTest(unittest.TestCase):
    def setUp(self):
        # Orca starts only once per user; a person's own is never replaced.
        if other_orcas():
            self.skipTest("an Orca of this user is already running")
        self.folder = tempfile.mkdtemp(prefix="kalmora-orca-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.orca = Orca(self.folder)
        # KALMORA_ORCA_LOG: where to keep Orca's whole log, to read what it did.
        if os.environ.get("KALMORA_ORCA_LOG"):
            self.addCleanup(lambda: shutil.copy(self.orca.log, os.environ["KALMORA_ORCA_LOG"]))
        self.addCleanup(self.orca.close)
        self.assertTrue(eventually(self.orca.ready, 30), "Orca started:\n" + "\n".join(self.orca.lines()[-30:]))

    def test_what_orca_says_as_kalmora_is_used_from_the_keyboard(self):
        kalmora = Kalmora(lead_in=1, meditation=8)
        self.addCleanup(kalmora.close)
        self.assertIsNotNone(kalmora.app)
        hours_before = kalmora.stored("hoursSlider")

        # Keys go to the window named last.
        typing_into = ["Kalmora"]

        def press(*keys):
            return lambda: kalmora.keys(typing_into[0], *keys)

        def in_window(name, *keys):
            def go():
                typing_into[0] = name
                kalmora.keys(name, *keys)
            return go

        # Each step, then what Orca must say after it (a part of one utterance).
        steps = [
            ("the window opens", lambda: None, "Kalmora frame"),
            ("Tab", press("Tab"), "click here to start/stop the timer toggle button not pressed"),
            ("Space", press("space"), "^pressed$"),
            ("the lead-in ends", lambda: None, "The meditation has begun"),  # as ANNOUNCEMENTS_HEARD has it
            # Orca's own keys stay Orca's: in Kalmora numpad 8 would be Up (an hour more) and
            # numpad Enter Return (the sitting stopped).
            ("numpad 8, Orca's read-current-line key: the time left", press("KP_Up"), r"00:00:0\d:\d"),
            ("numpad Enter, Orca's where-am-I key: the time left", press("KP_Enter"), r"\b[0-7] seconds? left"),
            ("the end", lambda: None, "The sitting has ended"),
            ("F10", press("F10"), "menu"),
            ("Down", press("Down"), "Preferences"),
            ("Return", press("Return"), "Preferences dialog"),
            ("Tab, Tab", in_window("Preferences", "Tab", "Tab"), "Lead in seconds slider 1"),
            ("Up", press("Up"), "^2$"),
            ("Escape", press("Escape"), "Kalmora frame"),
            ("F10 again", in_window("Kalmora", "F10"), "menu"),
            ("Escape from the menu", press("Escape"), "Kalmora frame|click here to"),
        ]
        said = []
        orca_48 = orca_major() >= 48
        unspoken = UNSPOKEN_BY_ORCA_48 if orca_48 else {}
        worded = WORDED_BY_ORCA_48 if orca_48 else {}
        announced = ANNOUNCEMENTS_HEARD[48 if orca_48 else 43]
        for what, act, expected in steps:
            expected = worded.get(what, expected)
            if expected in announced:
                expected = "^%s$" % re.escape(announced[expected])
            act()
            if what in unspoken:
                print("%s: not checked with this Orca (%s)" % (what, unspoken[what]))
                continue
            heard, new = self.orca.says(expected, 12)
            said.append((what, new))
            self.assertTrue(heard, "after %s Orca said %r, not %r" % (what, new, expected))

        for what, new in said:
            print("%s: %s" % (what, " | ".join(new)))

        # Each announcement once, long after it was made: not both ways it is sent.
        for text, heard in announced.items():
            self.assertEqual([u for u in self.orca.spoken() if text in u], [heard], "Orca says %r once" % text)

        # Once the slider's change is written, the file holds nothing of Orca's keys.
        self.assertTrue(eventually(lambda: kalmora.stored("preSecondsSlider") == "2", 10))
        self.assertEqual(kalmora.stored("hoursSlider"), hours_before, "Orca's keys never reach Kalmora")


if __name__ == "__main__":
    unittest.main()
