"""Kalmora read and driven as a screen reader reads and drives it, through AT-SPI.

Run by accessibility_test.sh, which provides the accessibility bus and the display; the
program is the one in KALMORA_PROGRAM, started in a home of each test's own.
"""
import math
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import wave
import xml.etree.ElementTree as ElementTree

import gettext
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

PROGRAM = os.environ["KALMORA_PROGRAM"]
TIME_TEXT = re.compile(r"^\d\d:\d\d:\d\d:\d$")


def eventually(look, seconds=10.0):
    """What `look` returns once it is something, handling AT-SPI's events meanwhile."""
    end = time.monotonic() + seconds
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = look()
        except GLib.Error:
            found = None
        if found or time.monotonic() > end:
            return found
        time.sleep(0.05)


def stop(process):
    """Ends a process as a desktop session does: asked first, killed if it will not go."""
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def find(accessible, role, name=None):
    for a in descendants(accessible):
        if a.getRole() == role and (name is None or a.name == name):
            return a
    return None


def states(accessible):
    return set(accessible.getState().getStates())


# What a control that can be used has, and a greyed one has none of, as GTK and Qt list an
# insensitive control (Orca reads it "grayed").
USABLE = {pyatspi.STATE_SENSITIVE, pyatspi.STATE_ENABLED, pyatspi.STATE_FOCUSABLE}


def usable(accessible):
    return states(accessible) & USABLE


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, -1)


def do_action(accessible, name):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    return action.doAction(names.index(name))


def write_tone(path):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(44100)
        frames = (int(12000 * math.sin(2 * math.pi * 440 * i / 44100) * math.exp(-i / 8000.0)) for i in range(22050))
        out.writeframes(b"".join(struct.pack("<h", f) for f in frames))


class Kalmora:
    """The real program in a home of its own, and its application as AT-SPI lists it."""

    def __init__(self, lead_in, meditation, sittings=None, locale=None):
        self.folder = tempfile.mkdtemp(prefix="kalmora-access-")
        self.home = os.path.join(self.folder, "home")
        self.settings_file = os.path.join(self.home, ".Kalmora", "Kalmora.settings")
        os.makedirs(os.path.dirname(self.settings_file))
        alarm = os.path.join(self.folder, "alarm.wav")
        write_tone(alarm)
        values = {"preMinutesSlider": lead_in // 60, "preSecondsSlider": lead_in % 60,
                  "hoursSlider": meditation // 3600, "minutesSlider": meditation // 60 % 60,
                  "secondsSlider": meditation % 60, "audioFile": alarm}
        self._write(self.settings_file, values)
        if sittings:
            self._write(os.path.join(self.home, ".Kalmora", "Sittings.settings"), sittings)
        # As a screen reader listens: libatspi then keeps each object's states from these events
        # alone, and an object that changes without saying so is read wrong.
        self.state_changes = []
        self.process = None
        self.state_listener = Atspi.EventListener.new(self._state_changed)
        self.state_listener.register("object:state-changed")
        environment = dict(os.environ, HOME=self.home)
        if locale:
            # Compiled for the test, as few machines have it.
            folder = os.path.join(self.folder, "locales")
            language = locale.split(".")[0]
            os.makedirs(folder)
            subprocess.run(["localedef", "-i", language, "-f", "UTF-8", os.path.join(folder, locale)], check=True)
            environment.update(LOCPATH=folder, LANG=locale, LC_ALL=locale)
            environment.pop("LANGUAGE", None)
        self.process = subprocess.Popen([PROGRAM], cwd=self.folder, env=environment)
        self.app = eventually(self._find_app, 20)

    def _state_changed(self, event):
        # Only this program's; an earlier test's program may still be leaving the bus.
        try:
            if self.process is not None and event.source.get_process_id() == self.process.pid:
                self.state_changes.append((event.source.name, event.type, event.detail1))
        except GLib.Error:
            pass

    @staticmethod
    def _write(path, values):
        document = ElementTree.Element("PROPERTIES")
        for key, value in values.items():
            ElementTree.SubElement(document, "VALUE", name=key, val=str(value))
        ElementTree.ElementTree(document).write(path)

    def _find_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid and app.childCount > 0:
                return app
        return None

    def window(self, role, name):
        return eventually(lambda: next((w for w in self.app if w is not None and w.getRole() == role
                                        and w.name == name), None))

    def stored(self, key):
        try:
            for value in ElementTree.parse(self.settings_file).getroot():
                if value.get("name") == key:
                    return value.get("val")
        except (ElementTree.ParseError, FileNotFoundError):
            pass
        return None

    def x_window(self, name):
        found = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.process.pid), "--name", f"^{name}$"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def keys(self, window_name, *keys):
        window = self.x_window(window_name)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        for key in keys:
            # Handling AT-SPI's calls meanwhile, as a reader does: the registry asks a key
            # listener about each key while it is typed.
            typing = subprocess.Popen(["xdotool", "key", "--clearmodifiers", key])
            eventually(lambda: typing.poll() is not None)
            if typing.returncode != 0:
                raise RuntimeError("xdotool could not type %s" % key)
            eventually(lambda: False, 0.1)

    def close(self):
        self.state_listener.deregister("object:state-changed")
        stop(self.process)
        shutil.rmtree(self.folder, ignore_errors=True)


ANNOUNCEMENT = "object:announcement"
SHOWING = "object:state-changed:showing"


class Announcements:
    """What the program asks a screen reader to say, as a reader listening for `events` hears
    it: the Announcement signal of newer readers, or a notification showing, which Orca 43
    speaks. The program learns from the registry who listens for what."""

    def __init__(self, *events):
        self.heard = []
        self.notified = []
        self.events = []
        self.listener = Atspi.EventListener.new(self._event)
        for event in events:
            self.listen(event)

    def listen(self, event):
        self.listener.register(event)
        self.events.append(event)

    def stop_listening(self, event):
        self.listener.deregister(event)
        self.events.remove(event)

    def _event(self, event):
        try:
            if event.type == ANNOUNCEMENT:
                self.heard.append(event.any_data)
            elif event.type == SHOWING and event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                self.notified.append(event.source.name)
        except GLib.Error:
            pass

    def close(self):
        for event in list(self.events):
            self.stop_listening(event)


class AccessibilityTest(unittest.TestCase):
    def start(self, lead_in=3, meditation=1200, sittings=None, locale=None):
        kalmora = Kalmora(lead_in, meditation, sittings, locale)
        self.addCleanup(kalmora.close)
        self.assertIsNotNone(kalmora.app, "the registry lists Kalmora")
        return kalmora

    def open_from_menu(self, kalmora, item, title):
        main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
        do_action(eventually(lambda: find(main, pyatspi.ROLE_MENU_ITEM, "Kalmora")), "click")
        menu = eventually(lambda: next((w for w in kalmora.app if w.getRole() == pyatspi.ROLE_POPUP_MENU), None))
        self.assertIsNotNone(menu, "the Kalmora menu opens")
        do_action(next(i for i in menu if i.name == item), "click")
        window = kalmora.window(pyatspi.ROLE_DIALOG, title)
        self.assertIsNotNone(window, "%s opens from the menu" % title)
        return window

    def open_preferences(self, kalmora, main):
        do_action(eventually(lambda: find(main, pyatspi.ROLE_MENU_ITEM, "Kalmora")), "click")
        menu = eventually(lambda: next((w for w in kalmora.app if w.getRole() == pyatspi.ROLE_POPUP_MENU), None))
        self.assertIsNotNone(menu, "the Kalmora menu opens")
        self.assertEqual([item.name for item in menu][:3], ["Preferences", "Bells...", "Journal..."])
        do_action(menu[0], "click")
        preferences = kalmora.window(pyatspi.ROLE_DIALOG, "Preferences")
        self.assertIsNotNone(preferences, "the preferences open from the menu")
        return preferences

    def test_the_reader_hears_the_names_in_the_persons_language(self):
        # The build's German catalogue, beside the program, read by Python's own gettext.
        german = gettext.translation("kalmora", os.path.join(os.path.dirname(PROGRAM), "locale"), languages=["de"])
        kalmora = self.start(locale="de_DE.UTF-8")
        main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
        self.assertIsNotNone(main)
        for role, english in ((pyatspi.ROLE_TOGGLE_BUTTON, "click here to start/stop the timer"),
                              (pyatspi.ROLE_PUSH_BUTTON, "click here to reset the timer")):
            self.assertNotEqual(german.gettext(english), english)
            self.assertIsNotNone(eventually(lambda: find(main, role, german.gettext(english))), english)

        do_action(eventually(lambda: find(main, pyatspi.ROLE_MENU_ITEM, "Kalmora")), "click")
        menu = eventually(lambda: next((w for w in kalmora.app if w.getRole() == pyatspi.ROLE_POPUP_MENU), None))
        self.assertIsNotNone(menu, "the Kalmora menu opens")
        self.assertEqual([item.name for item in menu][:3], [german.gettext(t) for t in ("Preferences", "Bells...", "Journal...")])
        do_action(menu[0], "click")
        preferences = kalmora.window(pyatspi.ROLE_DIALOG, german.gettext("Preferences"))
        self.assertIsNotNone(preferences, "the preferences open from the menu, named in German")
        sliders = {s.name for s in descendants(preferences) if s.getRole() == pyatspi.ROLE_SLIDER}
        self.assertIn(german.gettext("Meditation minutes"), sliders)

    def test_both_windows_are_read_with_names_roles_and_states(self):
        kalmora = self.start(lead_in=3, meditation=1200)
        self.assertEqual(kalmora.app.name, "Kalmora")
        self.assertEqual(kalmora.app.getRole(), pyatspi.ROLE_APPLICATION)

        main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
        self.assertIsNotNone(main)
        time_label = eventually(lambda: find(main, pyatspi.ROLE_LABEL))
        self.assertEqual(text_of(time_label), "00:20:00:0")
        self.assertEqual(time_label.name, "00:20:00:0")

        start_stop = find(main, pyatspi.ROLE_TOGGLE_BUTTON, "click here to start/stop the timer")
        reset = find(main, pyatspi.ROLE_PUSH_BUTTON, "click here to reset the timer")
        self.assertIsNotNone(start_stop)
        self.assertIsNotNone(reset)
        self.assertIn(pyatspi.STATE_FOCUSABLE, states(start_stop))
        self.assertNotIn(pyatspi.STATE_PRESSED, states(start_stop))
        self.assertIn(pyatspi.STATE_SHOWING, states(start_stop))

        # Where it is, for magnifiers and mouse review: inside its window, on the screen.
        x, y, width, height = start_stop.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        wx, wy, wwidth, wheight = main.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertGreater(width * height, 0)
        self.assertTrue(wx <= x and x + width <= wx + wwidth and wy <= y and y + height <= wy + wheight)

        preferences = self.open_preferences(kalmora, main)
        sliders = {s.name: s for s in descendants(preferences) if s.getRole() == pyatspi.ROLE_SLIDER}
        self.assertEqual(sorted(sliders), sorted(["Lead in minutes", "Lead in seconds", "Meditation hours",
                                                  "Meditation minutes", "Meditation seconds"]))
        value = sliders["Meditation minutes"].queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue, value.currentValue), (0.0, 59.0, 20.0))
        self.assertEqual(sliders["Lead in seconds"].queryValue().currentValue, 3.0)

        buttons = {b.name for b in descendants(preferences) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        self.assertTrue({"play", "audio settings...", "choose the alarm sound"} <= buttons, buttons)
        labels = {text_of(label) for label in descendants(preferences) if label.getRole() == pyatspi.ROLE_LABEL}
        self.assertTrue({"Lead in time", "Meditation time"} <= labels, labels)

        # A control that cannot be used is listed greyed; one that can be again, or no longer, is
        # told as it changes, and libatspi's states follow: "stop" usable only while the sound
        # plays, "play" again once it is over.
        def button(name):
            return find(preferences, pyatspi.ROLE_PUSH_BUTTON, name)

        play, stop_button = button("play"), button("stop")
        self.assertIsNotNone(stop_button, "stop is listed, greyed, while nothing plays")
        # Only what the click changes: on a busy machine the gong is still loading when the reader
        # starts listening, and "play" is told usable once it is. That event came before "play"
        # could be found (one sender's messages keep their order); it is handled first.
        while GLib.MainContext.default().iteration(False):
            pass
        self.assertEqual(usable(stop_button), set())
        clicked = len(kalmora.state_changes)
        self.assertTrue(do_action(play, "click"))
        sensitive = lambda name: [c[2] for c in kalmora.state_changes[clicked:]
                                  if c[:2] == (name, "object:state-changed:sensitive")]
        self.assertTrue(eventually(lambda: sensitive("play") == [0, 1] and sensitive("stop") == [1, 0], 10),
                        kalmora.state_changes)
        self.assertEqual(usable(play), USABLE)
        self.assertEqual(usable(stop_button), set())
        self.assertEqual([b.name for b in descendants(preferences) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON].count("stop"),
                         1, "the same stop throughout, never listed twice")

    def test_the_saved_sittings_are_read_in_the_menu_and_in_their_window(self):
        kalmora = self.start(sittings={"sitting1.name": "Morning", "sitting1.minutesSlider": 30,
                                       "sitting1.intervalEverySeconds": 600, "sitting2.name": "Evening"})
        main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
        do_action(eventually(lambda: find(main, pyatspi.ROLE_MENU_ITEM, "Kalmora")), "click")
        menu = eventually(lambda: next((w for w in kalmora.app if w.getRole() == pyatspi.ROLE_POPUP_MENU), None))
        self.assertIsNotNone(menu)
        names = [item.name for item in menu if item.getRole() == pyatspi.ROLE_MENU_ITEM]
        self.assertEqual(names, ["Preferences", "Bells...", "Journal...", "Quiet and Reminder...", "Morning", "Evening",
                                 "Save as a sitting...", "Sittings..."])
        do_action(next(item for item in menu if item.name == "Sittings..."), "click")

        window = kalmora.window(pyatspi.ROLE_DIALOG, "Sittings")
        self.assertIsNotNone(window, "the Sittings window opens from the menu")
        listed = eventually(lambda: find(window, pyatspi.ROLE_LIST, "Saved sittings"))
        self.assertIsNotNone(listed)
        rows = eventually(lambda: [row.name for row in descendants(listed) if row.getRole() == pyatspi.ROLE_LIST_ITEM] or None)
        self.assertEqual(rows, ["Morning: lead-in 0:20 \u00b7 30 min \u00b7 bells every 10 min",
                                "Evening: lead-in 0:20 \u00b7 20 min"])
        buttons = {b.name: b for b in descendants(window) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        self.assertEqual({"rename...", "delete...", "move up", "move down"}, set(buttons) - {"close"})
        # The first sitting selected: it cannot move up, and is read greyed.
        self.assertEqual([name for name, b in buttons.items() if not usable(b)], ["move up"])

    def test_the_quiet_and_reminder_window_is_read_with_every_control_named(self):
        kalmora = self.start()
        window = self.open_from_menu(kalmora, "Quiet and Reminder...", "Quiet and Reminder")
        boxes = eventually(lambda: {b.name: b for b in descendants(window) if b.getRole() == pyatspi.ROLE_CHECK_BOX} or None)
        days = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
        self.assertEqual(sorted(boxes), sorted(["silence notifications while sitting", "remind me to sit at"] + days))
        time = find(window, pyatspi.ROLE_ENTRY, "Reminder time")
        self.assertIsNotNone(time)
        self.assertEqual(text_of(time), "07:30")

        # While the reminder is off its time and days are listed greyed, each with its name and
        # role, and do nothing; ticked, they are told usable, and unticked greyed again.
        reminder = boxes["remind me to sit at"]
        reminding = [time] + [boxes[day] for day in days]
        for box in (boxes["silence notifications while sitting"], reminder):
            self.assertEqual(usable(box), USABLE, box.name)
        self.assertNotIn(pyatspi.STATE_CHECKED, states(reminder))
        for control in reminding:
            self.assertEqual(usable(control), set(), control.name)
            self.assertIn(pyatspi.STATE_SHOWING, states(control), control.name)
        self.assertNotIn(pyatspi.STATE_EDITABLE, states(time))
        monday = boxes["Monday"]
        ticked = pyatspi.STATE_CHECKED in states(monday)
        self.assertEqual([do_action(monday, action) for action in ("click", "toggle")], [False, False])
        self.assertFalse(time.queryComponent().grabFocus())

        while GLib.MainContext.default().iteration(False):
            pass
        before = len(kalmora.state_changes)
        sensitive = lambda name: [c[2] for c in kalmora.state_changes[before:]
                                  if c[:2] == (name, "object:state-changed:sensitive")]
        for turn, told, expected in [("on", [1], USABLE), ("off", [1, 0], set())]:
            do_action(reminder, "click")
            self.assertTrue(eventually(lambda: all(sensitive(c.name) == told for c in reminding), 5),
                            (turn, kalmora.state_changes[before:]))
            self.assertEqual(pyatspi.STATE_CHECKED in states(reminder), turn == "on")
            for control in reminding:
                self.assertEqual(usable(control), expected, (turn, control.name))
            self.assertEqual(pyatspi.STATE_EDITABLE in states(time), turn == "on")
        self.assertEqual(pyatspi.STATE_CHECKED in states(monday), ticked, "the refused clicks changed nothing")

        # Ticked through the screen reader's action, as through a key.
        quiet = boxes["silence notifications while sitting"]
        self.assertNotIn(pyatspi.STATE_CHECKED, states(quiet))
        do_action(quiet, "click")
        self.assertTrue(eventually(lambda: pyatspi.STATE_CHECKED in states(quiet) or None), "ticked")

    def test_the_journal_lists_its_sittings_and_names_every_control(self):
        kalmora = self.start()
        journal = os.path.join(kalmora.home, ".Kalmora", "Journal.csv")
        with open(journal, "w") as f:
            f.write("started,planned_seconds,sat_seconds,completed,note\n"
                    "2026-12-15T07:30:05+01:00,1200,1200,yes,\"Restless, then quiet\"\n"
                    "2026-12-16T07:30:05+01:00,1200,600,no\n")
        window = self.open_from_menu(kalmora, "Journal...", "Journal")
        listed = eventually(lambda: find(window, pyatspi.ROLE_LIST, "Sittings"))
        self.assertIsNotNone(listed)
        rows = eventually(lambda: [row.name for row in descendants(listed) if row.getRole() == pyatspi.ROLE_LIST_ITEM] or None)
        self.assertEqual(len(rows), 2, rows)
        self.assertIn("10:00 of 20:00", rows[0], "newest first")
        self.assertTrue(rows[1].endswith(": Restless, then quiet"), rows)
        buttons = {b.name for b in descendants(window) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON}
        self.assertTrue({"add...", "export...", "import..."} <= buttons, buttons)
        self.assertIsNotNone(find(window, pyatspi.ROLE_ENTRY, "Note on the selected sitting"))

    def test_start_stop_action_starts_a_sitting_that_is_announced_as_it_begins_and_ends(self):
        announcements = Announcements(ANNOUNCEMENT, SHOWING)
        self.addCleanup(announcements.close)
        kalmora = self.start(lead_in=1, meditation=2)
        main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
        start_stop = eventually(lambda: find(main, pyatspi.ROLE_TOGGLE_BUTTON))
        time_label = find(main, pyatspi.ROLE_LABEL)
        before = text_of(time_label)
        # What is left, in words, for a reader that asks (where-am-I).
        self.assertEqual(start_stop.description, "2 seconds left")

        self.assertTrue(do_action(start_stop, "click"))
        self.assertTrue(eventually(lambda: pyatspi.STATE_PRESSED in states(start_stop)), "pressed while it runs")
        name = start_stop.name
        self.assertIn((name, "object:state-changed:pressed", 1), kalmora.state_changes)
        self.assertTrue(eventually(lambda: "The meditation has begun" in announcements.heard, 5), announcements.heard)
        # Asked again, it is read anew, though libatspi keeps what it read before: nothing is
        # sent as the time passes.
        self.assertTrue(eventually(lambda: start_stop.description in ("1 second left", "0 seconds left"), 3),
                        start_stop.description)
        self.assertTrue(eventually(lambda: "The sitting has ended" in announcements.heard, 6), announcements.heard)
        self.assertEqual(announcements.heard, ["The meditation has begun", "The sitting has ended"],
                         "nothing else is spoken, no time on every tick")
        self.assertEqual(announcements.notified, [], "a reader of the signal is not told again by a notification")
        self.assertTrue(eventually(lambda: pyatspi.STATE_PRESSED not in states(start_stop)))
        self.assertEqual([c for c in kalmora.state_changes if c[:2] == (name, "object:state-changed:pressed")],
                         [(name, "object:state-changed:pressed", 1), (name, "object:state-changed:pressed", 0)])
        self.assertEqual(text_of(time_label), before, "back at the full time")

    def test_each_announcement_reaches_a_reader_once_the_way_it_listens(self):
        said = ["The meditation has begun", "The sitting has ended"]
        # Who listens for what before the program starts, what changes once it runs, and what
        # reaches them: the signal alone where it is asked for by name, else the notification.
        cases = [
            ("a reader with the signal, come after the program", [SHOWING], [("listen", ANNOUNCEMENT)], said, []),
            ("a reader before the signal", [SHOWING], [], [], said),
            ("a reader that stopped listening for the signal", [ANNOUNCEMENT, SHOWING],
             [("stop_listening", ANNOUNCEMENT)], [], said),
            ("a tool taking every object event", ["object:"], [], said, said),
        ]
        for what, before, then, heard, notified in cases:
            with self.subTest(what):
                announcements = Announcements(*before)
                kalmora = Kalmora(lead_in=1, meditation=1)
                try:
                    self.assertIsNotNone(kalmora.app, "the registry lists Kalmora")
                    for change, event in then:
                        getattr(announcements, change)(event)
                    main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
                    start_stop = eventually(lambda: find(main, pyatspi.ROLE_TOGGLE_BUTTON))
                    self.assertTrue(do_action(start_stop, "click"))
                    self.assertTrue(eventually(lambda: len(announcements.heard) >= len(heard)
                                               and len(announcements.notified) >= len(notified), 8),
                                    (announcements.heard, announcements.notified))
                    # A second telling would have been sent before the answer to a question
                    # asked now.
                    self.assertTrue(start_stop.description)
                    eventually(lambda: True)
                    self.assertEqual((announcements.heard, announcements.notified), (heard, notified))
                finally:
                    kalmora.close()
                    announcements.close()

    def test_a_slider_set_through_its_value_reaches_the_time_and_the_settings_file(self):
        kalmora = self.start(lead_in=3, meditation=1200)
        main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
        preferences = self.open_preferences(kalmora, eventually(lambda: main))
        minutes = find(preferences, pyatspi.ROLE_SLIDER, "Meditation minutes")

        minutes.queryValue().currentValue = 7.0
        self.assertEqual(minutes.queryValue().currentValue, 7.0)
        self.assertTrue(eventually(lambda: kalmora.stored("minutesSlider") == "7", 10), "written within seconds")
        time_label = find(main, pyatspi.ROLE_LABEL)
        self.assertTrue(eventually(lambda: text_of(time_label) == "00:07:00:0"), text_of(time_label))

    def test_keys_go_to_the_screen_reader_first_and_those_it_takes_never_reach_kalmora(self):
        kalmora = self.start(lead_in=3, meditation=1200)
        main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
        time_label = eventually(lambda: find(main, pyatspi.ROLE_LABEL))
        self.assertEqual(text_of(time_label), "00:20:00:0")

        # As Orca listens: every key before the application acts on it, its own command keys
        # taken (here Up, which in Kalmora would add an hour).
        heard = []

        def reader(event):
            heard.append((event.type, event.event_string))
            return event.event_string == "Up"

        pyatspi.Registry.registerKeystrokeListener(reader, synchronous=True, preemptive=True)
        self.addCleanup(pyatspi.Registry.deregisterKeystrokeListener, reader)

        # Right comes after Up: had Up reached Kalmora, the time would read 01:21:00:0.
        kalmora.keys("Kalmora", "Up", "Right")
        self.assertTrue(eventually(lambda: text_of(time_label) != "00:20:00:0", 3), "Right reached Kalmora")
        self.assertEqual(text_of(time_label), "00:21:00:0")
        self.assertEqual(heard, [(pyatspi.KEY_PRESSED_EVENT, "Up"), (pyatspi.KEY_RELEASED_EVENT, "Up"),
                                 (pyatspi.KEY_PRESSED_EVENT, "Right"), (pyatspi.KEY_RELEASED_EVENT, "Right")])
        self.assertTrue(eventually(lambda: kalmora.stored("minutesSlider") == "21", 10))
        self.assertEqual(kalmora.stored("hoursSlider"), "0", "the key the reader took changed nothing")

    def test_the_window_is_announced_each_time_it_becomes_active(self):
        kalmora = self.start()
        main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
        self.assertIsNotNone(eventually(lambda: find(main, pyatspi.ROLE_TOGGLE_BUTTON)))
        kalmora.keys("Kalmora", "Tab")
        heard = []

        def window_event(event):
            try:
                if event.source.get_process_id() == kalmora.process.pid:
                    heard.append((event.type, event.source.name))
            except GLib.Error:
                pass

        listener = Atspi.EventListener.new(window_event)
        for kind in ("window:activate", "window:deactivate"):
            listener.register(kind)
            self.addCleanup(listener.deregister, kind)

        # Another program's window takes the focus, then Kalmora's has it again.
        other = subprocess.Popen(["xmessage", "-name", "kalmora-other", "another program"])
        self.addCleanup(other.kill)
        found = eventually(lambda: subprocess.run(["xdotool", "search", "--classname", "^kalmora-other$"],
                                                  capture_output=True, text=True).stdout.split())
        self.assertTrue(found, "the other program's window")
        subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], check=True)
        self.assertTrue(eventually(lambda: heard, 3), "Kalmora's window let go")
        kalmora.keys("Kalmora")
        self.assertTrue(eventually(lambda: len(heard) >= 2, 3), heard)
        self.assertEqual(heard, [("window:deactivate", "Kalmora"), ("window:activate", "Kalmora")])

    def test_tab_walks_each_window_in_reading_order_and_space_starts_a_sitting(self):
        kalmora = self.start(lead_in=1, meditation=1200)
        main = kalmora.window(pyatspi.ROLE_FRAME, "Kalmora")
        start_stop = eventually(lambda: find(main, pyatspi.ROLE_TOGGLE_BUTTON))

        def focused(window):
            return next((a.name for a in descendants(window) if pyatspi.STATE_FOCUSED in states(a)), None)

        def tab_order(window_name, window, count):
            order = []
            for _ in range(count):
                kalmora.keys(window_name, "Tab")
                order.append(eventually(lambda: focused(window), 2))
            return order

        def tab_to(window_name, window, name):
            seen = [focused(window)]
            for _ in range(12):
                if seen[-1] == name:
                    return
                kalmora.keys(window_name, "Tab")
                seen.append(eventually(lambda: focused(window), 2))
            self.fail("Tab never reached %r; the focus went %r" % (name, seen))

        self.assertEqual(tab_order("Kalmora", main, 3),
                         ["click here to start/stop the timer", "click here to reset the timer",
                          "click here to start/stop the timer"])

        preferences = self.open_preferences(kalmora, main)
        order = tab_order("Preferences", preferences, 9)
        self.assertEqual(order[order.index("Lead in minutes"):][:5],
                         ["Lead in minutes", "Lead in seconds", "Meditation hours", "Meditation minutes",
                          "Meditation seconds"])

        # A focused slider takes the arrows, Page Up and Down, Home and End.
        tab_to("Preferences", preferences, "Meditation minutes")
        value = find(preferences, pyatspi.ROLE_SLIDER, "Meditation minutes").queryValue()
        for key, expected in [("Up", 21.0), ("Page_Up", 27.0), ("Down", 26.0), ("End", 59.0), ("Home", 0.0)]:
            kalmora.keys("Preferences", key)
            self.assertTrue(eventually(lambda: value.currentValue == expected, 2), (key, value.currentValue))

        kalmora.keys("Preferences", "Escape")
        self.assertTrue(eventually(lambda: not any(w.name == "Preferences" for w in kalmora.app)), "closed")

        # Space presses the focused start/stop button: the sitting begins, without a mouse.
        tab_to("Kalmora", main, "click here to start/stop the timer")
        kalmora.keys("Kalmora", "space")
        self.assertTrue(eventually(lambda: pyatspi.STATE_PRESSED in states(start_stop), 3), "started with Space")
        time_label = find(main, pyatspi.ROLE_LABEL)
        self.assertTrue(eventually(lambda: text_of(time_label) < "00:19:59:5", 4), "counting the meditation")


if __name__ == "__main__":
    unittest.main()
