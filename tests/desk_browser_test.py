#!/usr/bin/python3
"""The radio desk in a real browser: headless Chromium through Selenium, the
keyboard alone. Opens UNIT7.PER, types a receive frequency off the raster and
sees the message beside the field, undoes it, types a good one and saves (the
file then holds what persedit set gives), sees a value the radio would not
hold refused with the field marked, answers the overwrite question, views the
report and its print form; the Radio and Fleet views show RADIO_COM1's
device (radiosim's) and Identify runs there, a device gone is said missing and
starts no run; on the desk's simulated radio, once chosen, programs the file,
reads it back into a new file and compares it (the same); programs ALTHW.PER
(its hardware questions in the page's words, No the default),
closes the tab while the run waits at its second hardware question and opens
the page again in a new tab, which finds the run there, asks that question
alone and shows the outcome (the radio then holds the file); then runs a series
of three radios from UNIT7.PER as master; the run log and the ports. No error in the
browser's console, every resource from the desk itself, and axe-core finds no
serious or critical accessibility violation. The guard: the key works once and
leaves the address; a program on another port of 127.0.0.1 (run by the test)
receives no session, cannot block a save with a cookie of its own and cannot
frame the desk; a second desk in the same browser keeps its own session and
the first keeps its. Screenshots of the views go into the artifact folder.

    desk_browser_test.py BUILD_DIR EXAMPLES_DIR AXE_JS ARTIFACT_DIR [COMMAND...]

COMMAND runs the desk instead of BUILD_DIR/desk/radiodesk (wine64 radiodesk.exe,
say); BUILD_DIR's persedit makes the file the save is compared with.
"""
import http.server
import json
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from desk_browser_checks import Failure, expect
from desk_browser_follow import check_the_form_follows_the_file
import desk_browser_fleet
import desk_browser_many_ports
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

import desk_browser_trust

WAIT_SECONDS = 15


def start_radiosim(build, link, *options):
    """radiosim with its link made: it says its device once the link is there, waited for with a bound."""
    sim = subprocess.Popen([os.path.join(build, "sim", "radiosim"), "--link", link, *options], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    ready, _, _ = select.select([sim.stdout], [], [], WAIT_SECONDS)
    expect(ready, "radiosim made no link within %d s" % WAIT_SECONDS)
    return sim, sim.stdout.readline().decode().strip()


def start_desk(command, folder, state, radio_com1=None, home=None, radio_com2=None):
    """The desk on a free port; its address from the line it prints, waited for with a bound.
    Its run log and backups go into STATE: XDG_STATE_HOME on Linux, %LOCALAPPDATA% for
    radiodesk.exe under Wine (the Unix root is Wine's drive Z:; a prefix's own value wins,
    scripts/test-windows.sh takes it away for this run)."""
    environment = dict(os.environ, XDG_STATE_HOME=state, LOCALAPPDATA="Z:" + state.replace("/", "\\"))
    if radio_com1:
        environment["RADIO_COM1"] = radio_com1
    if radio_com2:
        environment["RADIO_COM2"] = radio_com2
    if home:  # started there with no FOLDER, as a menu starts it
        environment.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    desk = subprocess.Popen(command + ["--no-browser"] + ([folder] if folder else []), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=environment, cwd=home)
    ready, _, _ = select.select([desk.stdout], [], [], WAIT_SECONDS)
    expect(ready, "radiodesk printed no address within %d s" % WAIT_SECONDS)
    line = desk.stdout.readline().decode()
    expect(line.startswith("Radio desk: http://127.0.0.1:"), "radiodesk printed " + repr(line))
    return desk, line.split(": ", 1)[1].strip()  # a console of Windows ends it in CR LF


class OtherPortProgram(http.server.ThreadingHTTPServer):
    """What another user may run on another port of this machine: it keeps every
    header it is sent, sets a cookie on the path of the desk's saves and frames
    the desk in its page."""

    def __init__(self, desk_origin):
        self.desk_origin = desk_origin
        self.headers_seen = []
        super().__init__(("127.0.0.1", 0), OtherPortHandler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def origin(self):
        return "http://127.0.0.1:%d" % self.server_address[1]


class OtherPortHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.server.headers_seen.append(str(self.headers))
        body = ('<!DOCTYPE html><title>elsewhere</title><iframe id="desk" src="%s/"></iframe>'
                % self.server.desk_origin).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Set-Cookie", "desk_session=x; Path=/api/save")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


def check_the_guard(driver, page, desk_origin, command, work, examples, state):
    """The key used, another port's program, and a second desk, in the page's own browser."""
    desk_tab = driver.current_window_handle
    secret = driver.execute_script("return localStorage.getItem('radiodesk-session')")
    expect(secret, "the page keeps no session")
    driver.switch_to.new_window("tab")
    driver.get(page.address)
    page.until("the used key out of the address", lambda: driver.current_url == desk_origin + "/")
    key = page.address.split("#key=", 1)[1]
    again = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "fetch('/api/session', {method: 'POST', headers: {'Content-Type': 'application/json'},"
        " body: JSON.stringify({key: arguments[0]})}).then(r => done(r.status), e => done(String(e)));", key)
    expect(again == 403, "the used key was taken again: %r" % (again,))

    other = OtherPortProgram(desk_origin)
    try:
        driver.get(other.origin() + "/")
        driver.switch_to.frame("desk")
        expect(not driver.find_elements(By.ID, "file-table"), "the desk is shown inside another port's frame")
        driver.switch_to.default_content()
        expect(all(secret not in headers for headers in other.headers_seen),
               "the session went to another port: %r" % other.headers_seen)
    finally:
        other.shutdown()
    driver.get_log("browser")  # the frame refused is said there, as it should be

    # A second desk on another port: its own session, and the first keeps its.
    second_folder = os.path.join(work, "second")
    os.makedirs(second_folder)
    shutil.copy(os.path.join(examples, "UHF460.PER"), second_folder)
    second, second_address = start_desk(command, second_folder, state)
    try:
        driver.get(second_address)
        page.until("the second desk's files",
                   lambda: len(driver.find_elements(By.CSS_SELECTOR, "#file-table tbody tr")) == 1)
        second_tab = driver.current_window_handle
        driver.switch_to.window(desk_tab)
        driver.refresh()
        page.until("the first desk's files after the second's",
                   lambda: len(driver.find_elements(By.CSS_SELECTOR, "#file-table tbody tr")) >= 3)
        # A save after the other port's cookie was set on the saves' path.
        page.open_file("UHF460.PER")
        page.tab_to_label("Save as…")
        page.keys(Keys.ENTER)
        page.until("the save-as dialog", page.dialog_open)
        page.chord(Keys.CONTROL, "a")
        page.keys("COPY.PER", Keys.ENTER)
        page.until("the save despite the cookie", lambda: page.status().startswith("Saved COPY.PER"))
        # The close guard holds with a change not saved (the page's state is
        # its module's own, out of the test's reach, so the guard is asked as
        # the browser asks it).
        page.replace_value("channel.1.rx_freq_mhz", "460.0")
        page.until("the change marked", lambda: driver.find_element(By.ID, "changed-marker").is_displayed())
        guarded = driver.execute_script(
            "const leaving = new Event('beforeunload', {cancelable: true});"
            "window.dispatchEvent(leaving); return leaving.defaultPrevented;")
        expect(guarded, "closing the tab with a change not saved is not guarded")
        page.chord(Keys.CONTROL, "z")
        page.until("the change undone", lambda: not driver.find_element(By.ID, "changed-marker").is_displayed())
        # The second desk's tab, beside the first all along, still has its session.
        driver.switch_to.window(second_tab)
        page.tab_to_label("Refresh")
        page.keys(Keys.ENTER)
        page.until("the second desk's files again", lambda: not driver.find_element(
            By.ID, "ended").is_displayed() and len(driver.find_elements(By.CSS_SELECTOR, "#file-table tbody tr")) == 1)
        driver.close()
        driver.switch_to.window(desk_tab)
    finally:
        second.terminate()  # by its PID
        second.wait(timeout=WAIT_SECONDS)


def check_the_port(driver, page, sim, sim_device):
    """The Radio and Fleet views show RADIO_COM1's device, radiosim's, and Identify runs there; once the
    device is gone it shows as missing with the next step and no run starts; the simulated radio is used
    once chosen, shown at once in both views and named so in the outcome."""
    def port_lines():
        return [driver.find_element(By.ID, i).get_attribute("textContent") for i in ("radio-port-now", "fleet-port-now")]
    if sim is not None:
        check_radio_com1(driver, page, sim, sim_device, port_lines)
    # The simulated radio, the list's first, chosen by the keyboard.
    page.tab_to("the port list", lambda e: e.get_attribute("id") == "radio-port", back=True)
    page.keys(Keys.HOME)
    page.until("the simulated radio in both views, at once",
               lambda: port_lines() == ["Port: the simulated radio (no real radio)"] * 2)


def check_radio_com1(driver, page, sim, sim_device, port_lines):
    page.until("RADIO_COM1's device in both views", lambda: port_lines() == ["Port: " + sim_device] * 2)
    page.tab_to_label("Identify")
    page.keys(Keys.ENTER)
    page.until("Identify on radiosim", lambda: (sim_device + ": radio type") in
               driver.find_element(By.ID, "view-radio").text)
    sim.terminate()  # by its PID: the device is gone
    sim.wait(timeout=WAIT_SECONDS)
    runs_before = driver.execute_script("return document.querySelectorAll('#radio-events li').length")
    page.tab_to_label("Identify")
    page.keys(Keys.ENTER)
    page.until("the missing port said", lambda: "is missing: plug the radio's adapter in, or pick another port. "
               "Nothing was run." in driver.find_element(By.ID, "radio-outcome").text)
    expect(port_lines()[0].endswith("(missing)"), "the Radio view does not say the port is missing: %r" % port_lines())
    expect(driver.execute_script("return document.querySelectorAll('#radio-events li').length") <= runs_before,
           "a run started on a missing port")


def check_the_radio_folder(driver, page, command, work, folder, state):
    """Started from a menu (in the home folder, no FOLDER) the desk serves ~/Radios, made with the examples, and
    says so in its console; Open another folder… takes a typed path."""
    home = os.path.join(work, "home")
    os.makedirs(home)
    radios = os.path.join(home, "Radios")
    desk, address = start_desk(command, None, state, home=home)
    try:
        said = desk.stdout.readline().decode().strip()
        expect(said == "The radio desk runs in %s. Quit in the page, or Ctrl-C here, ends it." % radios,
               "the console says " + repr(said))
        driver.switch_to.new_window("tab")
        driver.get(address)
        page.until("the radio folder with the examples", lambda: len(driver.find_elements(
            By.CSS_SELECTOR, "#file-table tbody tr")) == 4 and driver.find_element(By.ID, "folder-name").text == radios)
        page.tab_to_label("Open another folder…")
        page.keys(Keys.ENTER)
        page.until("the folder asked", page.dialog_open)
        page.chord(Keys.CONTROL, "a")
        page.keys(folder, Keys.ENTER)
        page.until("the other folder's files", lambda: driver.find_element(By.ID, "folder-name").text == folder and
                   "BACK.PER" in driver.find_element(By.ID, "file-table").text)
        driver.close()
    finally:
        desk.terminate()  # by its PID
        desk.wait(timeout=WAIT_SECONDS)


def check_the_run_log(driver, page, identified):
    """Newest first, the operation, port, file, outcome (Identify's too) and the status with its name, none of it
    past the window's edge at 1280 px."""
    page.show_view("Run log", "runs")
    headings = [h.text for h in driver.find_elements(By.CSS_SELECTOR, "#run-table thead th")]
    expect(headings == ["Time", "Operation", "Port", "File", "Outcome", "Status"], "the run log's columns: %r" % headings)
    page.until("the runs", lambda: len(driver.find_elements(By.CSS_SELECTOR, "#run-table tbody tr")) >= 8)
    rows = [[td.text for td in tr.find_elements(By.TAG_NAME, "td")]
            for tr in driver.find_elements(By.CSS_SELECTOR, "#run-table tbody tr")]
    expect(rows[0][1] == "series (radiodesk)" and rows[0][5] == "0 done", "the newest run first: %r" % rows[0])
    expect([r[0] for r in rows] == sorted((r[0] for r in rows), reverse=True), "the run log is not newest first")
    operations = {r[1] for r in rows}
    expected = {"program (radiodesk)", "read (radiodesk)", "compare (radiodesk)"}
    expect(expected | ({"identify (radiodesk)"} if identified else set()) <= operations,
           "the run log's operations: %r" % operations)
    if identified:
        identify = [r for r in rows if r[1] == "identify (radiodesk)"][0]
        expect("radio type" in identify[4], "Identify's row has no outcome: %r" % identify)
    past_edge = driver.execute_script(
        "return Array.from(document.querySelectorAll('#run-table td, #run-table th'))"
        ".filter(c => c.getBoundingClientRect().right > document.documentElement.clientWidth).length")
    expect(past_edge == 0, "%d cells of the run log are cut at the window's edge" % past_edge)


def browser():
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,1100",
                     "--disable-background-networking", "--disable-component-update", "--no-first-run"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service(executable_path=shutil.which("chromedriver") or "/usr/bin/chromedriver")
    return webdriver.Chrome(options=options, service=service)


class Page:
    def __init__(self, driver, artifacts):
        self.driver = driver
        self.artifacts = artifacts
        self.wait = WebDriverWait(driver, WAIT_SECONDS)

    def active(self):
        return self.driver.switch_to.active_element

    def keys(self, *keys):
        webdriver.ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifier, key):
        """The key with a modifier held, or with each of a tuple of them."""
        modifiers = modifier if isinstance(modifier, tuple) else (modifier,)
        chain = webdriver.ActionChains(self.driver)
        for held in modifiers:
            chain.key_down(held)
        chain.send_keys(key)
        for held in reversed(modifiers):
            chain.key_up(held)
        chain.perform()

    def tab_to(self, describe, matches, limit=150, back=False):
        """Tab (forward, or back with Shift) until the focused element matches; the keyboard's way to a control."""
        for _ in range(limit):
            if matches(self.active()):
                return self.active()
            if back:
                self.chord(Keys.SHIFT, Keys.TAB)
            else:
                self.keys(Keys.TAB)
        raise Failure("Tab never reached " + describe)

    def tab_to_label(self, label):
        return self.tab_to(repr(label), lambda e: (e.get_attribute("aria-label") or e.text) == label)

    def tab_to_field(self, name):
        return self.tab_to(name, lambda e: e.get_attribute("data-name") == name)

    def until(self, describe, condition):
        try:
            return self.wait.until(lambda d: condition())
        except Exception as error:  # the wait's time-out, said with what was awaited
            raise Failure("waited %d s for %s (%s)" % (WAIT_SECONDS, describe, type(error).__name__))

    def control(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, '[data-name="%s"]:not(.field)' % name)

    def description_of(self, name):
        """What a field's aria-describedby reads out: the texts of the elements it names, joined."""
        return self.driver.execute_script(
            "return arguments[0].getAttribute('aria-describedby').split(' ')"
            ".map((id) => document.getElementById(id).textContent).filter((t) => t).join(' ')",
            self.control(name))

    def shown(self, element):
        """Whether the element is drawn (Selenium's own test does not see a closed details)."""
        return self.driver.execute_script("return arguments[0].checkVisibility()", element)

    def differences(self):
        """The changes the Save dialog lists, the dialog closed with Cancel."""
        self.chord(Keys.CONTROL, "s")
        self.until("the save dialog", self.dialog_open)
        listed = self.driver.find_element(By.ID, "ask-body").text.splitlines()
        self.keys(Keys.ESCAPE)
        self.until("the save dialog closed", lambda: not self.dialog_open())
        return listed

    def at_viewport(self, width, height):
        """The window sized so that the page itself is WIDTH x HEIGHT."""
        self.driver.set_window_size(width, height)
        chrome = self.driver.execute_script("return window.outerHeight - window.innerHeight")
        self.driver.set_window_size(width, height + chrome)
        self.until("the page at %dx%d" % (width, height),
                   lambda: self.driver.execute_script("return [innerWidth, innerHeight]") == [width, height])

    def message_of(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, '.field[data-name="%s"] .message' % name).text

    def row_classes(self, name):
        return self.driver.find_element(By.CSS_SELECTOR, '.field[data-name="%s"]' % name).get_attribute("class")

    def status(self):
        return self.driver.find_element(By.ID, "status").text

    def replace_value(self, name, value):
        field = self.tab_to_field(name)
        self.chord(Keys.CONTROL, "a")
        self.keys(value, Keys.ENTER)
        return field

    def screenshot(self, name):
        self.driver.save_screenshot(os.path.join(self.artifacts, name + ".png"))

    def dialog_open(self):
        return self.driver.execute_script("return document.getElementById('ask-dialog').open")

    def asks(self, words):
        """Whether the dialog is open with these words in its title."""
        return self.dialog_open() and words in self.driver.find_element(By.ID, "ask-title").text

    def reopen(self, origin):
        """This tab closed and the desk opened again in a new one, as a technician does."""
        closed = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        reopened = self.driver.current_window_handle
        self.driver.switch_to.window(closed)
        self.driver.close()
        self.driver.switch_to.window(reopened)
        self.driver.get(origin + "/")

    def show_view(self, label, view):
        """The view's button, back up the page: the views' bar is its top."""
        self.tab_to(label, lambda e: e.get_attribute("data-view") == view, back=True)
        self.keys(Keys.ENTER)
        self.until("the " + label + " view", lambda: self.driver.find_element(By.ID, "view-" + view).is_displayed())

    def open_file(self, name):
        self.show_view("Files", "files")
        self.tab_to_label("Open " + name)
        self.keys(Keys.ENTER)
        self.until(name + " in the form", lambda: self.driver.find_element(By.ID, "form-name").text == name)

    def axe(self, axe_source, where):
        self.driver.execute_script(axe_source)
        result = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {resultTypes: ['violations']}).then(r => done(r.violations), e => done(String(e)));")
        expect(isinstance(result, list), "axe-core did not run: %r" % (result,))
        grave = [v for v in result if v.get("impact") in ("serious", "critical")]
        expect(not grave, "axe-core in %s: %s" % (where, json.dumps(
            [{"id": v["id"], "impact": v["impact"], "nodes": [n["target"] for n in v["nodes"]][:5]} for v in grave])))


def run(build, examples, axe_js, artifacts, command):
    with open(axe_js, encoding="utf-8") as source:
        axe_source = source.read()
    os.makedirs(artifacts, exist_ok=True)
    # A short path and a folder named as a technician's: the screenshots show them.
    work = tempfile.mkdtemp(prefix="desk-")
    folder = os.path.join(work, "radios")
    state = os.path.join(work, "state")
    os.makedirs(folder)
    for name in ("UNIT7.PER", "UHF460.PER", "ALTHW.PER"):
        shutil.copy(os.path.join(examples, name), folder)
    expected = os.path.join(work, "expected.PER")
    shutil.copy(os.path.join(examples, "UNIT7.PER"), expected)
    subprocess.run([os.path.join(build, "persedit", "persedit"), "set", expected, "channel.1.rx_freq_mhz=155.025"],
                   check=True)
    uhf_before = open(os.path.join(folder, "UHF460.PER"), "rb").read()

    # The tools' port is radiosim's: the desk uses it until another is chosen.
    # (radiodesk.exe under Wine would need the link as a COM port: its desk
    # is started on zel.ovr's port and only the simulated radio's part is run.)
    sim, sim_device = (None, None) if command else start_radiosim(build, os.path.join(work, "radio"))
    desk, address = start_desk(command or [os.path.join(build, "desk", "radiodesk")], folder, state,
                               None if command else os.path.join(work, "radio"))
    driver = None
    try:
        driver = browser()
        page = Page(driver, artifacts)
        driver.get(address)
        page.address = address
        origin = address.split("/#", 1)[0]
        page.until("the address without its key", lambda: driver.current_url == origin + "/")
        page.until("the file list", lambda: len(driver.find_elements(By.CSS_SELECTOR, "#file-table tbody tr")) == 3)
        page.screenshot("files")
        page.axe(axe_source, "the Files view")

        # Open UNIT7.PER: Tab to its Open button, Enter.
        page.tab_to_label("Open UNIT7.PER")
        page.keys(Keys.ENTER)
        page.until("the form", lambda: driver.find_element(By.ID, "form-name").text == "UNIT7.PER")

        # The sheet at 1366x768: header, radio text and the whole channel grid without scrolling.
        page.at_viewport(1366, 768)
        bottoms = driver.execute_script(
            "return ['.sheet-header', '.radio-text', '.channel-grid', '.channel-tools']"
            ".map(s => document.querySelector(s).getBoundingClientRect().bottom)")
        expect(max(bottoms) <= 768, "the sheet does not fit 1366x768 without scrolling: %r" % bottoms)
        expect(driver.execute_script("return scrollY") == 0, "the sheet opened scrolled")
        page.screenshot("sheet-1366x768")
        expect(page.control("radio_text.line_1").get_attribute("value") == "NORTH SITE", "the radio text shows quotes")

        # The squelch pickers: a tone, another tone typed in Hz, a code, an inverted code;
        # each one step of undo over the type and the value.
        picker = "channel.2.tx_squelch_type"
        for label, typed, listed in (
                ("Tone 88.5 Hz", None, ["channel.2.tx_squelch_type: 0 -> 2", "channel.2.tx_squelch_value: 0 -> 885"]),
                ("Other tone (type it in Hz)", "123.4", ["channel.2.tx_squelch_value: 0 -> 1234"]),
                ("D023N", None, ["channel.2.tx_squelch_type: 0 -> 1", "channel.2.tx_squelch_value: 0 -> 19"]),
                ("D023I (report: I047)", None, ["channel.2.tx_squelch_type: 0 -> 3"])):
            Select(page.control(picker)).select_by_visible_text(label)
            if typed:
                page.until("the other tone's box", lambda: page.active().get_attribute("data-name") == "channel.2.tx_squelch_value")
                page.keys(typed, Keys.ENTER)
            differences = page.differences()
            expect(all(line in differences for line in listed), "picking %s lists %r" % (label, differences))
        for _ in range(4):
            page.chord(Keys.CONTROL, "z")
        page.until("the picks undone", lambda: Select(page.control(picker)).first_selected_option.text == "None")
        # By the keyboard: a letter chooses in the picker, as in any choice.
        page.tab_to_field(picker)
        page.keys("D")
        page.until("the code chosen by its letter", lambda: Select(page.control(picker)).first_selected_option.text == "D023N")
        page.chord(Keys.CONTROL, "z")
        page.until("the letter's pick undone", lambda: Select(page.control(picker)).first_selected_option.text == "None")
        page.until("no change left", lambda: not driver.find_element(By.ID, "changed-marker").is_displayed())

        # The grid by the keyboard: arrows from cell to cell, Enter to the next row.
        page.tab_to_field("channel.1.tx_freq_mhz")
        for key, lands in ((Keys.ARROW_DOWN, "channel.1.rx_freq_mhz"), (Keys.ARROW_RIGHT, "channel.2.rx_freq_mhz"),
                           (Keys.ENTER, "channel.2.tx_step_5khz"), (Keys.ARROW_DOWN, "channel.2.rx_step_5khz"),
                           (Keys.ARROW_UP, "channel.2.tx_step_5khz"), (Keys.ARROW_LEFT, "channel.1.tx_step_5khz"),
                           (Keys.ARROW_UP, "channel.1.rx_freq_mhz")):
            page.keys(key)
            expect(page.active().get_attribute("data-name") == lands,
                   "%r went to %r, not %s" % (key, page.active().get_attribute("data-name"), lands))
        expect(Select(page.control("channel.2.tx_step_5khz")).first_selected_option.text == "6.25 kHz",
               "an arrow key changed the step it passed")
        # The views' keys and the Keys help that lists them.
        page.chord((Keys.ALT, Keys.SHIFT), "3")
        page.until("the Report view by its key", lambda: driver.find_element(By.ID, "view-report").is_displayed())
        page.chord((Keys.ALT, Keys.SHIFT), "2")
        page.until("the sheet by its key", lambda: driver.find_element(By.ID, "view-form").is_displayed())
        page.tab_to_label("Keys")
        page.keys(Keys.ENTER)
        page.until("the Keys help", lambda: page.asks("Keys"))
        expect("Ctrl+Shift+S: save as" in driver.find_element(By.ID, "ask-body").text, "the Keys help lists no Save as")
        page.keys(Keys.ESCAPE)
        page.until("the Keys help closed", lambda: not page.dialog_open())

        # Copy channel 1 to 2: every setting in one step, which one undo takes back.
        page.tab_to_label("Copy channel 1 to 2")
        page.keys(Keys.ENTER)
        page.until("channel 2 as channel 1", lambda: page.control("channel.2.rx_freq_mhz").get_attribute("value") == "151.625")
        expect(Select(page.control("channel.2.rx_squelch_type")).first_selected_option.text == "D023N",
               "the copy left channel 2's receive squelch")
        copied = page.differences()
        expect("channel.2.tx_freq_mhz: 0.0 -> 151.625" in copied and not any(l.startswith("channel.1.") for l in copied),
               "the copy lists %r" % copied)
        page.chord(Keys.CONTROL, "z")
        page.until("the copy undone", lambda: page.control("channel.2.rx_freq_mhz").get_attribute("value") == "155.0")
        expect(not driver.find_element(By.ID, "changed-marker").is_displayed(), "one undo left some of the copy")

        # The Advanced section: closed, and its bytes read-only until unlocked.
        advanced = driver.find_element(By.CSS_SELECTOR, "details.advanced")
        reserved = page.control("reserved.reserved_198")
        expect(advanced.get_attribute("open") is None and not page.shown(reserved), "the Advanced section is open")
        page.tab_to("the Advanced section", lambda e: e.tag_name == "summary")
        page.keys(Keys.ENTER)
        page.until("the Advanced section open", lambda: page.shown(reserved))
        expect(reserved.get_attribute("readonly") is not None, "the reserved bytes are editable before the unlock")
        page.tab_to("the unlock", lambda e: e.get_attribute("id") == "advanced-unlock")
        page.keys(Keys.SPACE)
        page.until("the reserved bytes unlocked", lambda: reserved.get_attribute("readonly") is None)
        page.keys(Keys.SPACE)
        page.until("the reserved bytes locked again", lambda: reserved.get_attribute("readonly") is not None)
        page.chord(Keys.SHIFT, Keys.TAB)
        page.keys(Keys.ENTER)
        page.until("the Advanced section closed", lambda: not page.shown(reserved))

        # Channels from a CSV as the cloning tools write it (a byte order mark, a quoted header,
        # CRLF): channel 1 kept, channel 2 from row 5, one step of undo; then one with a
        # decimal comma, refused with its row and column, the sheet as it was.
        csv_header = '\ufeff"Location","Frequency","Duplex","Offset","Tone","rToneFreq","cToneFreq","DtcsCode","DtcsPolarity","RxDtcsCode","CrossMode","Mode"\r\n'
        good_csv, bad_csv = os.path.join(work, "good.csv"), os.path.join(work, "bad.csv")
        with open(good_csv, "w", encoding="utf-8", newline="") as out:
            out.write(csv_header + "5,154.515000,,0.000000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,FM\r\n")
        with open(bad_csv, "w", encoding="utf-8", newline="") as out:
            out.write(csv_header + '5,"154,515000",,0.000000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,FM\r\n')
        for row_id, row in (("csv-row-1", ""), ("csv-row-2", "5")):
            page.tab_to(row_id, lambda e: e.get_attribute("id") == row_id)
            page.chord(Keys.CONTROL, "a")
            page.keys(row or Keys.DELETE)
        driver.find_element(By.ID, "csv-import").send_keys(good_csv)
        page.until("channel 2 from row 5", lambda: page.control("channel.2.rx_freq_mhz").get_attribute("value") == "154.515")
        expect(Select(page.control("channel.2.rx_squelch_type")).first_selected_option.text == "Tone 88.5 Hz",
               "the CSV's tone did not reach channel 2")
        imported = page.differences()
        expect("channel.2.rx_freq_mhz: 155.0 -> 154.515" in imported and not any(l.startswith("channel.1.") for l in imported),
               "the import lists %r" % imported)
        page.chord(Keys.CONTROL, "z")
        page.until("the import undone", lambda: page.control("channel.2.rx_freq_mhz").get_attribute("value") == "155.0")
        driver.find_element(By.ID, "csv-import").send_keys(bad_csv)
        page.until("the refused CSV", lambda: "Location 5, Frequency" in driver.find_element(By.ID, "csv-said").text)
        expect(not driver.find_element(By.ID, "changed-marker").is_displayed(), "a refused CSV changed the sheet")
        page.screenshot("sheet-csv-refused")

        # At 200 % zoom (half the page's width and height) the sheet reflows: no scrolling
        # sideways, the two channels still side by side. Then the system's dark mode.
        page.at_viewport(683, 384)
        page.until("the sheet reflowed", lambda: driver.execute_script(
            "return document.documentElement.scrollWidth <= document.documentElement.clientWidth"))
        one, two = (page.control(n).rect for n in ("channel.1.rx_freq_mhz", "channel.2.rx_freq_mhz"))
        expect(one["y"] == two["y"] and two["x"] > one["x"], "the channels are not side by side at 200 %")
        page.screenshot("sheet-200-percent")
        page.at_viewport(1366, 768)
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        page.until("the dark sheet", lambda: driver.execute_script(
            "return getComputedStyle(document.body).backgroundColor") == "rgb(22, 25, 28)")
        page.screenshot("sheet-dark")
        page.axe(axe_source, "the sheet in dark mode")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "light"}]})

        # The check while typing, before the field is left; the one-click fix of what the
        # radio would hold, by the keyboard; one step of undo.
        rx = "channel.1.rx_freq_mhz"
        # What the radio takes, read out with the field: the band's range in MHz, a flag's Yes or No.
        band = page.control("band").get_attribute("value")
        described = page.description_of(rx)
        expect(described.startswith("The radio takes ") and ("MHz on band %s, in steps of " % band) in described,
               "the receive frequency is described as %r" % described)
        described = page.description_of("channel.2.bsy")
        expect(described == "Yes or No.", "busy channel lockout is described as %r" % described)
        page.tab_to_field(rx)
        page.chord(Keys.CONTROL, "a")
        page.keys("155.0254")
        page.until("the check while typing", lambda: "would hold 155.02500 MHz" in page.message_of(rx))
        expect(page.active().get_attribute("data-name") == rx, "the check while typing moved the keyboard")
        page.keys(Keys.TAB)
        expect(page.active().text == "Use 155.025", "Tab from the field is not its fix: %r" % page.active().text)
        page.screenshot("sheet-fix")
        page.keys(Keys.ENTER)
        page.until("the fix put in", lambda: page.control(rx).get_attribute("value") == "155.025")
        page.until("the fixed value checked", lambda: page.message_of(rx) == "")
        for _ in range(2):
            page.chord(Keys.CONTROL, "z")
        page.until("the fix and the typing undone", lambda: page.control(rx).get_attribute("value") == "151.625")

        # Off the raster: the message beside the field.
        page.replace_value(rx, "155.0251")
        page.until("the raster message beside the field", lambda: "raster" in page.message_of(rx))
        expect(driver.find_element(By.ID, "changed-marker").is_displayed(), "no changed marker after a change")
        page.screenshot("form-message")
        page.axe(axe_source, "the form with a message")

        # Undo: the value as it was, no message, no changed marker.
        page.chord(Keys.CONTROL, "z")
        page.until("the undone value", lambda: driver.find_element(By.CSS_SELECTOR, 'input[data-name="%s"]' % rx)
                   .get_attribute("value") == "151.625")
        page.until("the message gone", lambda: page.message_of(rx) == "")
        expect(not driver.find_element(By.ID, "changed-marker").is_displayed(), "the changed marker stays after undo")

        # A value the radio would not hold: refused, the field marked.
        tx = "channel.1.tx_freq_mhz"
        page.replace_value(tx, "462.5625")
        page.until("the refusal beside the field", lambda: "refused" in page.row_classes(tx))
        field = driver.find_element(By.CSS_SELECTOR, 'input[data-name="%s"]' % tx)
        expect(field.get_attribute("aria-invalid") == "true", "the refused field is not marked invalid")
        expect("would hold" in page.message_of(tx), "the refusal does not say what the radio would hold: " +
               page.message_of(tx))
        page.screenshot("form-refused")
        page.chord(Keys.CONTROL, "z")
        page.until("the refusal undone", lambda: "refused" not in page.row_classes(tx))

        # A good value, saved after the list of changes.
        page.replace_value(rx, "155.025")
        page.until("the good value checked", lambda: page.message_of(rx) == "")
        page.chord(Keys.CONTROL, "s")
        page.until("the save dialog", page.dialog_open)
        body = driver.find_element(By.ID, "ask-body").text
        expect("channel.1.rx_freq_mhz: 151.625 -> 155.025" in body, "the save dialog lists " + repr(body))
        page.keys(Keys.ENTER)
        page.until("the save", lambda: page.status().startswith("Saved UNIT7.PER"))
        saved = open(os.path.join(folder, "UNIT7.PER"), "rb").read()
        expect(saved == open(expected, "rb").read(), "the saved file is not what persedit set gives")

        # Save as an existing file: the overwrite question, answered Keep it.
        page.tab_to_label("Save as…")
        page.keys(Keys.ENTER)
        page.until("the save-as dialog", page.dialog_open)
        page.chord(Keys.CONTROL, "a")
        page.keys("UHF460.PER", Keys.ENTER)
        page.until("the overwrite question", lambda: page.dialog_open() and
                   "exists" in driver.find_element(By.ID, "ask-body").text)
        page.screenshot("overwrite-question")
        page.tab_to_label("Keep it")
        page.keys(Keys.ENTER)
        page.until("the answer", lambda: "left as it was" in page.status())
        expect(open(os.path.join(folder, "UHF460.PER"), "rb").read() == uhf_before, "UHF460.PER was written over")

        # The report and its print form.
        page.tab_to_label("Report")
        page.keys(Keys.ENTER)
        page.until("the report", lambda: "NORTH SITE" in driver.find_element(By.ID, "report-text").text)
        page.screenshot("report")
        page.axe(axe_source, "the Report view")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        expect(not driver.find_element(By.CSS_SELECTOR, "header.bar").is_displayed(), "the print form shows the bar")
        expect(driver.find_element(By.ID, "report-text").is_displayed(), "the print form hides the report")
        page.screenshot("report-print")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

        # The Radio view on the desk's simulated radio: program the open file,
        # read it back into a new file, compare: the same.
        page.tab_to("Radio", lambda e: e.get_attribute("data-view") == "radio")
        page.keys(Keys.ENTER)
        page.until("the Radio view", lambda: driver.find_element(By.ID, "view-radio").is_displayed())
        check_the_port(driver, page, sim, sim_device)

        # The question before a write is on by default; the runs below go
        # without it, and it is asked again at the end.
        def toggle_asking(asks):
            page.until("the asking setting read", lambda: driver.find_element(By.ID, "radio-ask").is_selected() != asks)
            page.tab_to("the asking setting", lambda e: e.get_attribute("id") == "radio-ask")
            page.keys(Keys.SPACE)
            page.until("the setting remembered", lambda: ("The desk asks" if asks else "without asking") in page.status())
            with open(os.path.join(state, "radioprog", "desk.json"), encoding="utf-8") as settings:
                expect(json.load(settings).get("ask_before_writing") == asks, "desk.json does not remember the setting")
        toggle_asking(False)

        def radio_run(label, outcome_says, file_name=None):
            page.tab_to_label(label)
            page.keys(Keys.ENTER)
            if file_name:
                page.until("the file's name asked", page.dialog_open)
                page.chord(Keys.CONTROL, "a")
                page.keys(file_name, Keys.ENTER)

            def ended():
                if page.dialog_open():  # a question of the run, or the file's name: the focused answer, by Enter
                    page.keys(Keys.ENTER)
                return outcome_says in driver.find_element(By.ID, "radio-outcome").text
            page.until(label + ": " + outcome_says, ended)

        radio_run("Program the open file", "UNIT7.PER: programmed and verified on the simulated radio (no real radio)")
        # One bar over the backup read, the write and the verification, the
        # transfer named; the outcome marked in words, not by colour alone.
        expect(driver.find_element(By.ID, "radio-outcome").text.startswith("\u2713 Done: "), "the outcome has no mark")
        left = driver.find_element(By.ID, "radio-left").text
        expect(left.startswith("Verifying: ") and left.endswith("about 0 s left"), "the bar's words at the end: " + left)
        expect(driver.find_element(By.ID, "radio-progress").get_attribute("value") == "100", "the bar ends short of full")
        page.until("the backup listed", lambda: len(driver.find_elements(By.CSS_SELECTOR, "#backup-list li")) == 1)
        kept = os.listdir(os.path.join(state, "radioprog"))
        listed = driver.find_element(By.CSS_SELECTOR, "#backup-list li").text.split(" ")[0]
        expect([n for n in kept if n.startswith("backup-")] == [listed],
               "the backup %s is not in the test's own log folder, which holds %r" % (listed, kept))
        page.screenshot("radio-programmed")
        page.axe(axe_source, "the Radio view")
        radio_run("Read into a file…", "and saved", "BACK.PER")
        expect(os.path.getsize(os.path.join(folder, "BACK.PER")) == 872, "BACK.PER is no personality")
        radio_run("Compare the open file with the radio", "holds what the file gives")

        # Closing the tab does not stop a run. ALTHW.PER's write asks both hardware
        # questions: the tab is closed while the run waits at the second, and the
        # page opened again (the session's cookie, no key) finds the run going on,
        # asks that question alone, and says the outcome.
        def answer_yes_to_hardware_question():
            # No, the answer that aborts, is the default: Yes is one Shift+Tab back.
            expect(driver.execute_script("return document.activeElement.id") == "ask-no",
                   "a hardware question's default is not No")
            page.chord(Keys.SHIFT, Keys.TAB)
            page.keys(Keys.ENTER)

        page.open_file("ALTHW.PER")
        page.show_view("Radio", "radio")
        page.tab_to_label("Program the open file")
        page.keys(Keys.ENTER)
        page.until("the first hardware question",
                   lambda: page.asks("Is the alternate reference oscillator installed in this radio?"))
        answer_yes_to_hardware_question()
        page.until("the second hardware question", lambda: page.asks("Has the prescaler been modified?"))
        page.reopen(origin)
        page.until("the run said to go on",
                   lambda: "Program ALTHW.PER goes on on the simulated radio (no real radio)" in page.status())
        page.until("the second question again, not the first", lambda: page.asks("Has the prescaler been modified?"))
        expect("Compare" not in driver.find_element(By.ID, "radio-outcome").get_attribute("textContent"),
               "the reopened tab shows an older run's line as current")
        answer_yes_to_hardware_question()
        page.until("the run's outcome", lambda: "ALTHW.PER: programmed and verified on" in page.status())
        page.show_view("Radio", "radio")
        expect("ALTHW.PER: programmed and verified on" in driver.find_element(By.ID, "radio-outcome").text,
               "the Radio view does not show the outcome of the run followed again")
        page.screenshot("radio-reopened")
        # A second tab: the last run's outcome with its time, as the last run's.
        first_tab = driver.current_window_handle
        driver.switch_to.new_window("tab")
        driver.get(origin + "/")
        page.until("the last run in a second tab", lambda: re.search(
            r"^The last run, ended at \d\d:\d\d:\d\d: Program ALTHW.PER on the simulated radio \(no real radio\): "
            r".*ALTHW.PER: programmed and verified", driver.find_element(By.ID, "radio-outcome")
            .get_attribute("textContent")))
        driver.close()
        driver.switch_to.window(first_tab)
        # The radio holds the file: the compare, after the page forgot the open file.
        page.open_file("ALTHW.PER")
        page.show_view("Radio", "radio")
        radio_run("Compare the open file with the radio", "holds what the file gives")

        # Fleet: three radios from the master, the series ended with Esc at the next prompt.
        page.open_file("UNIT7.PER")
        master = open(os.path.join(folder, "UNIT7.PER"), "rb").read()
        page.show_view("Fleet", "fleet")
        page.tab_to_label("Start the series")
        page.keys(Keys.ENTER)

        def series_ended():
            if page.dialog_open():
                expect(page.asks("Connect the next radio, then press Continue."),
                       "the series' question is not in the page's words")
                done = len(driver.find_elements(By.CSS_SELECTOR, "#fleet-table tbody tr"))
                page.keys(Keys.ENTER if done < 3 else Keys.ESCAPE)
            return "3 radios programmed and verified" in driver.find_element(By.ID, "fleet-outcome").text
        page.until("the series of three", series_ended)
        expect(driver.find_element(By.ID, "fleet-count").text == "3 of 3 done", "the series' count says " +
               driver.find_element(By.ID, "fleet-count").text)
        expect(driver.find_element(By.ID, "fleet-progress").get_attribute("value") == "100" and
               driver.find_element(By.ID, "fleet-left").text.startswith("Verifying: "), "the Fleet view's bar")
        expect(all("\u2713 done" in row.text for row in driver.find_elements(By.CSS_SELECTOR, "#fleet-table tbody tr")), "a radio's row has no mark")
        page.screenshot("fleet")
        page.axe(axe_source, "the Fleet view")
        expect(open(os.path.join(folder, "UNIT7.PER"), "rb").read() == master, "the series saved into the master")

        check_the_run_log(driver, page, identified=sim is not None)

        # Program with a change the form holds: said, Cancel the default and
        # nothing runs; saved and programmed, the radio holds what the form shows.
        unit7 = os.path.join(folder, "UNIT7.PER")
        page.open_file("UNIT7.PER")
        page.replace_value(rx, "155.05")
        page.until("the change checked", lambda: page.message_of(rx) == "")
        on_disk = open(unit7, "rb").read()
        page.show_view("Radio", "radio")
        page.tab_to_label("Program the open file")
        page.keys(Keys.ENTER)
        page.until("the unsaved change said", lambda: page.asks("UNIT7.PER has 1 change not saved"))
        expect(driver.find_element(By.ID, "ask-yes").text == "Save this 1 change and program",
               "the save-and-program answer says " + driver.find_element(By.ID, "ask-yes").text)
        expect(driver.execute_script("return document.activeElement.id") == "ask-no",
               "programming with changes not saved does not default to Cancel")
        page.keys(Keys.ENTER)
        page.until("nothing programmed", lambda: "Not programmed: UNIT7.PER has 1 change not saved" in page.status())
        expect(open(unit7, "rb").read() == on_disk, "Cancel changed UNIT7.PER")
        page.tab_to_label("Program the open file")
        page.keys(Keys.ENTER)
        page.until("the unsaved change said again", lambda: page.asks("UNIT7.PER has 1 change not saved"))
        page.chord(Keys.SHIFT, Keys.TAB)
        page.keys(Keys.ENTER)
        page.until("the form saved and programmed", lambda: "UNIT7.PER: programmed and verified on" in
                   driver.find_element(By.ID, "radio-outcome").text)
        exported = subprocess.run([os.path.join(build, "persedit", "persedit"), "export", "--json", unit7],
                                  check=True, capture_output=True).stdout
        expect(json.loads(exported)["channel"]["1"]["rx_freq_mhz"] == 155.05, "the form's change was not saved")
        radio_run("Compare the open file with the radio", "holds what the file gives")

        # Asked before a write: the file, the port and what changes, Cancel the
        # default, and nothing written; "Program it back" asks the same way.
        page.show_view("Radio", "radio")
        toggle_asking(True)
        page.open_file("UHF460.PER")
        page.show_view("Radio", "radio")
        page.tab_to_label("Program the open file")
        page.keys(Keys.ENTER)
        page.until("the question before the write", lambda: page.asks("Write UHF460.PER to the simulated radio (no real radio)?"))
        body = driver.find_element(By.ID, "ask-body").text
        expect("fields change:" in body and "\u2192" in body, "the question before the write lists " + repr(body))
        expect(driver.execute_script("return document.activeElement.id") == "ask-no",
               "the question before a write does not default to Cancel")
        page.screenshot("write-question")
        page.axe(axe_source, "the question before a write")
        page.keys(Keys.ENTER)
        page.until("the cancelled write", lambda: "cancelled before the write; the radio was not changed" in
                   driver.find_element(By.ID, "radio-outcome").text)
        expect(driver.find_element(By.ID, "radio-outcome").text.startswith("\u2717 Not done: "),
               "a cancelled write is not marked as not done")
        radio_run("Compare the open file with the radio", "differs in")
        backup = driver.find_element(By.CSS_SELECTOR, "#backup-list li").text.split(" ")[0]
        page.tab_to_label("Program it back")
        page.keys(Keys.ENTER)
        page.until("the question before writing the backup back", lambda: page.asks("Write ") and page.asks(backup))
        page.chord(Keys.SHIFT, Keys.TAB)
        page.keys(Keys.ENTER)
        page.until("the backup programmed back", lambda: "programmed and verified on" in
                   driver.find_element(By.ID, "radio-outcome").text)

        # The Stop button is there while a run goes on, and only then (the
        # stop part-way and the backup it offers: radio_runs_test.cpp, where
        # the simulated radio stops at a block; here the write outruns the keys).
        expect(not driver.find_element(By.ID, "radio-stop").is_enabled(), "Stop is offered with no run")
        page.tab_to_label("Program the open file")
        page.keys(Keys.ENTER)
        page.until("the question before the write", lambda: page.asks("Write UHF460.PER to the simulated radio (no real radio)?"))
        expect(driver.find_element(By.ID, "radio-stop").is_enabled(), "no Stop while the run goes on")
        page.keys(Keys.ENTER)
        page.until("the cancelled write", lambda: "cancelled before the write" in
                   driver.find_element(By.ID, "radio-outcome").text)
        page.until("Stop gone with the run", lambda: not driver.find_element(By.ID, "radio-stop").is_enabled())

        # Quit with a change the form holds: asked, Keep editing the default.
        page.open_file("UHF460.PER")
        page.replace_value(rx, "460.0")
        page.tab_to_label("Quit")
        page.keys(Keys.ENTER)
        page.until("the question before quitting", lambda: page.asks("Quit with changes not saved?"))
        expect(driver.execute_script("return document.activeElement.id") == "ask-no",
               "Quit with changes not saved does not default to Keep editing")
        page.keys(Keys.ENTER)
        page.until("the desk kept", lambda: not page.dialog_open())
        expect(desk.poll() is None and driver.find_element(By.ID, "changed-marker").is_displayed(),
               "the desk or the change went at Keep editing")
        page.chord(Keys.CONTROL, "z")
        page.until("the change undone", lambda: not driver.find_element(By.ID, "changed-marker").is_displayed())

        check_the_form_follows_the_file(driver, page, build, folder, origin)

        for label, view in (("Run log", "runs"), ("Ports", "ports")):
            page.show_view(label, view)
            page.screenshot(view)
            page.axe(axe_source, "the " + label + " view")

        resources = driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
        foreign = [r for r in resources if not r.startswith(origin + "/")]
        expect(not foreign, "resources from elsewhere: %r" % foreign)
        errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]
        expect(not errors, "the browser's console: %r" % errors)
        check_the_guard(driver, page, origin, command or [os.path.join(build, "desk", "radiodesk")], work, examples,
                        state)
        desk_browser_fleet.check_the_fleet(driver, page, build, command, work, examples, axe_source, start_desk, expect)
        desk_browser_many_ports.check_many_ports(driver, page, build, command, work, examples, start_desk, expect)
        if not command:  # radiodesk.exe's radio folder is the Wine prefix's Documents\Radios: not made by a test
            desk_tab = driver.current_window_handle
            check_the_radio_folder(driver, page, [os.path.abspath(os.path.join(build, "desk", "radiodesk"))], work, folder, state)
            driver.switch_to.window(desk_tab)

        desk_browser_trust.check(sys.modules[__name__], driver, page, command or [os.path.join(build, "desk", "radiodesk")],
                                 build, examples, work, axe_source)

        # Quit: the page says the desk has ended, and the desk is gone.
        page.tab_to_label("Quit")
        page.keys(Keys.ENTER)
        page.until("the end", lambda: driver.find_element(By.ID, "ended").is_displayed())
        page.screenshot("ended")
        expect(desk.wait(timeout=WAIT_SECONDS) == 0, "radiodesk did not end with 0 after Quit")
    finally:
        if driver is not None:
            driver.quit()
        if desk.poll() is None:
            desk.terminate()  # by its PID
            desk.wait(timeout=WAIT_SECONDS)
        if sim is not None and sim.poll() is None:
            sim.terminate()  # by its PID
            sim.wait(timeout=WAIT_SECONDS)
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 5:
        sys.exit("usage: desk_browser_test.py BUILD_DIR EXAMPLES_DIR AXE_JS ARTIFACT_DIR [COMMAND...]")
    started = time.monotonic()
    try:
        run(*sys.argv[1:5], sys.argv[5:])
    except Failure as failure:
        print("desk browser test: FAILED: %s" % failure, file=sys.stderr)
        return 1
    print("desk browser test: passed (%.1f s); screenshots in %s" % (time.monotonic() - started, sys.argv[4]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
