"""The desk a technician can trust, in the browser, by the keyboard, against radiosim at 1200 baud on
the desk's configured port (under Wine: radiosim's link as COM9 of the prefix): the question before a
write names the file, the port and each change in the sheet's words, and Cancel, its default, writes
nothing (radiosim's log holds no write block); a tab closed during a write and opened again shows
that run going on; Stop part-way says what the radio now holds and offers the backup taken before
it, which programs the radio back; radiosim ended by its PID mid-write gives one outcome that says
why, with the backup offered, no box to press first; two desks side by side keep their sessions,
and the close guard holds for a value typed and not yet put in; the run log's columns at 1280 px.

check(kit, ...) is called from desk_browser_test.py's run(); kit is that module, whose helpers
(expect, start_desk, start_radiosim, WAIT_SECONDS) it uses.
"""
import glob
import os
import re
import shutil
import subprocess

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WRITE_BLOCK = "G1"  # the command of a write block, as radiosim's log lists it
WINE_COM = "COM9"   # the prefix's port radiosim's link is put at under Wine


def text_of(driver, element_id):
    return driver.find_element(By.ID, element_id).get_attribute("textContent")


def writes_in(commands):
    if not os.path.exists(commands):
        return 0
    with open(commands, encoding="ascii") as log:
        return sum(1 for line in log if line.startswith(WRITE_BLOCK))


def prime_the_radio(kit, build, examples, work, image):
    """The radio holds UNIT7.PER as radioprog programs it today (radiosim without line timing)."""
    scratch = os.path.join(work, "scratch.PER")
    shutil.copy(os.path.join(examples, "UNIT7.PER"), scratch)
    link = os.path.join(work, "prime")
    sim, _ = kit.start_radiosim(build, link, "--no-line-timing", "--image", image)
    try:
        programmed = subprocess.run([os.path.join(build, "radioprog", "radioprog"), "-q", "-y", "--no-log", scratch],
                                    env=dict(os.environ, RADIO_COM1=link, XDG_STATE_HOME=os.path.join(work, "tools-state")),
                                    capture_output=True, timeout=kit.WAIT_SECONDS)
        kit.expect(programmed.returncode == 0, "radioprog did not program radiosim: %r" % programmed.stderr)
    finally:
        sim.terminate()  # by its PID
        sim.wait(timeout=kit.WAIT_SECONDS)


def check(kit, driver, page, command, build, examples, work, axe_source):
    here = os.path.join(work, "trust")
    folder, state = os.path.join(here, "radios"), os.path.join(here, "state")
    os.makedirs(folder)
    for name in ("UNIT7.PER", "UHF460.PER"):
        shutil.copy(os.path.join(examples, name), folder)
    image, commands = os.path.join(here, "radio.img"), os.path.join(here, "commands.txt")
    prime_the_radio(kit, build, examples, here, image)
    under_wine = len(command) > 1
    if under_wine:
        link, radio_com1 = os.path.join(os.environ["WINEPREFIX"], "dosdevices", WINE_COM.lower()), WINE_COM
    else:
        link = radio_com1 = os.path.join(here, "radio")

    sims = []  # each radiosim started on the desk's port; the last is the one running

    def start_sim():
        if os.path.lexists(link):  # the link of the one ended
            os.remove(link)
        sims.append(kit.start_radiosim(build, link, "--image", image, "--commands", commands)[0])

    start_sim()
    desk, address = kit.start_desk(command, folder, state, radio_com1)
    first_tab = driver.current_window_handle
    try:
        driver.switch_to.new_window("tab")
        driver.get(address)
        origin = address.split("/#", 1)[0]
        page.until("the trusted desk's files", lambda: len(driver.find_elements(By.CSS_SELECTOR, "#file-table tbody tr")) == 2)
        run_the_writes(kit, driver, page, origin, state, commands, axe_source, sims, start_sim, under_wine)
        check_two_desks(kit, driver, page, command, here, examples, state)
        check_the_run_log(kit, driver, page, under_wine)
        driver.close()
    finally:
        driver.switch_to.window(first_tab)
        desk.terminate()  # by its PID
        desk.wait(timeout=kit.WAIT_SECONDS)
        for running in sims:
            if running.poll() is None:
                running.terminate()  # by its PID
                running.wait(timeout=kit.WAIT_SECONDS)
        if under_wine and os.path.lexists(link):
            os.remove(link)


def run_the_writes(kit, driver, page, origin, state, commands, axe_source, sims, start_sim, under_wine):
    expect = kit.expect
    rx = "channel.2.rx_freq_mhz"

    def outcome():
        return text_of(driver, "radio-outcome")

    def program_and_write():
        """Program the open file, the question answered Write (one Shift+Tab from Cancel, its default)."""
        page.tab_to_label("Program the open file")
        page.keys(Keys.ENTER)
        page.until("the question before the write", lambda: page.asks("Write UNIT7.PER to the radio on "))
        page.chord(Keys.SHIFT, Keys.TAB)
        page.keys(Keys.ENTER)

    def writing():
        return re.match(r"Writing: [1-4] of 8", text_of(driver, "radio-left"))

    def backup_offered():
        """The backup's button, named with the time of the newest backup the desk kept."""
        kept = sorted(glob.glob(os.path.join(state, "radioprog", "backup-*.img")))
        expect(kept, "the desk kept no backup")
        taken = re.match(r"backup-\d{8}-(\d\d)(\d\d)(\d\d)", os.path.basename(kept[-1])).groups()
        label = "Program the backup taken at %s back" % ":".join(taken)
        page.until("the backup offered", lambda: driver.find_element(By.ID, "radio-backup-back").is_displayed() and
                   text_of(driver, "radio-backup-back") == label)
        return label, os.path.basename(kept[-1])

    def program_the_backup_back(label, backup):
        page.tab_to_label(label)
        page.keys(Keys.ENTER)
        page.until("the question before writing the backup", lambda: page.asks("Write " + backup + " to the radio on "))
        page.chord(Keys.SHIFT, Keys.TAB)
        page.keys(Keys.ENTER)
        page.until("the backup programmed back", lambda: backup + ": programmed and verified on" in outcome())

    # The question before a write: the form's change saved first, then the
    # file, the port and each change in the sheet's words; Cancel writes nothing.
    page.open_file("UNIT7.PER")
    page.replace_value(rx, "156.0")
    page.until("the change checked", lambda: page.message_of(rx) == "")
    page.show_view("Radio", "radio")
    page.until("the port in use", lambda: text_of(driver, "radio-port-now").startswith("Port: ") and
               "(missing)" not in text_of(driver, "radio-port-now"))
    port = text_of(driver, "radio-port-now")[len("Port: "):]
    if under_wine:
        expect(port == WINE_COM, "the desk under Wine shows its port as %r" % port)
    expect(driver.find_element(By.ID, "radio-ask").is_selected(), "the desk does not ask before a write at first")
    page.tab_to_label("Program the open file")
    page.keys(Keys.ENTER)
    page.until("the change not saved said", lambda: page.asks("UNIT7.PER has 1 change not saved"))
    page.chord(Keys.SHIFT, Keys.TAB)
    page.keys(Keys.ENTER)
    page.until("the question before the write", lambda: page.dialog_open() and
               driver.find_element(By.ID, "ask-title").text == "Write UNIT7.PER to the radio on %s?" % port)
    said = driver.find_element(By.CSS_SELECTOR, "#ask-body p").text
    listed = [li.text for li in driver.find_elements(By.CSS_SELECTOR, "#ask-body li")]
    expect(re.match(r"^\d+ fields? changes?:$", said) and said.startswith(str(len(listed)) + " "),
           "the write's changes are counted as %r for %r" % (said, listed))
    expect("channel 2 receive 155.00000 \u2192 156.00000 MHz" in listed, "the change in the sheet's words: %r" % listed)
    expect(not any(re.search(r"[a-z]_[a-z]|\.\d\.", item) for item in listed), "a change by its file key: %r" % listed)
    expect(driver.execute_script("return document.activeElement.id") == "ask-no",
           "the question before a write does not default to Cancel")
    page.screenshot("trust-write-question")
    page.axe(axe_source, "the question before a write, with its changes")
    page.keys(Keys.ENTER)
    page.until("the cancelled write", lambda: "cancelled before the write; the radio was not changed" in outcome())
    expect(writes_in(commands) == 0, "Cancel sent radiosim a write block")

    # A tab closed during the write and opened again shows that run going on, to its outcome.
    program_and_write()
    page.until("the write under way", writing)
    page.reopen(origin)
    page.until("the run said to go on", lambda: "Program UNIT7.PER goes on on " + port in page.status())
    page.until("its progress shown", lambda: re.match(r"(Writing|Verifying): \d of 8", text_of(driver, "radio-left")) and
               int(driver.find_element(By.ID, "radio-progress").get_attribute("value")) > 0)
    page.until("the run's outcome", lambda: "UNIT7.PER: programmed and verified on" in outcome())
    expect(writes_in(commands) == 8, "the write after the tab was opened again sent %d blocks" % writes_in(commands))

    # Stop part-way: the stopped write's words and the backup offered, which programs the radio back.
    page.open_file("UNIT7.PER")
    page.show_view("Radio", "radio")
    program_and_write()
    page.tab_to_label("Stop the run")
    page.until("the write under way", writing)
    page.keys(Keys.ENTER)
    page.until("the stopped write", lambda: "(Stop in the page): the radio now holds a partial personality" in outcome())
    expect(8 < writes_in(commands) < 16, "Stop let %d blocks of the write go" % (writes_in(commands) - 8))
    expect(re.match(r"^Writing: \d of 8 when the run ended$", text_of(driver, "radio-left")),
           "the bar's words after the stop: " + text_of(driver, "radio-left"))
    label, backup = backup_offered()
    page.screenshot("trust-stopped")
    page.axe(axe_source, "a write stopped part-way")
    program_the_backup_back(label, backup)

    # The device lost mid-write: one outcome that says why and what the radio
    # holds, the backup offered, and no box to press before it.
    program_and_write()
    page.until("the write under way", writing)
    sims[-1].terminate()  # by its PID
    sims[-1].wait(timeout=kit.WAIT_SECONDS)
    page.until("the lost device's outcome", lambda: "the device was lost: unplugged or reset" in outcome())
    expect("the radio now holds a partial personality" in outcome(), "the outcome does not say what the radio holds")
    expect(outcome().startswith("\u2717 Failed: "), "the lost device's outcome is not marked: " + outcome())
    expect(not page.dialog_open(), "a box waits to be pressed beside the outcome")
    page.until("the run ended", lambda: not driver.find_element(By.ID, "radio-stop").is_enabled())
    expect("Running" not in page.status(), "the status is left at " + page.status())
    label, backup = backup_offered()
    start_sim()  # the device back
    program_the_backup_back(label, backup)


def check_two_desks(kit, driver, page, command, here, examples, state):
    """A second desk beside this one: each keeps its session; the guard holds for a value typed, not put in."""
    expect = kit.expect
    this_tab = driver.current_window_handle
    second_folder = os.path.join(here, "second")
    os.makedirs(second_folder)
    shutil.copy(os.path.join(examples, "ALTHW.PER"), second_folder)
    second, address = kit.start_desk(command, second_folder, os.path.join(here, "second-state"))
    try:
        driver.switch_to.new_window("tab")
        driver.get(address)
        page.until("the second desk's file", lambda: "ALTHW.PER" in driver.find_element(By.ID, "file-table").text)
        second_tab = driver.current_window_handle
        driver.switch_to.window(this_tab)
        page.open_file("UHF460.PER")
        field = page.tab_to_field("channel.1.rx_freq_mhz")
        before = field.get_attribute("value")
        page.chord(Keys.CONTROL, "a")
        page.keys("461.0")
        guarded = driver.execute_script(
            "const leaving = new Event('beforeunload', {cancelable: true});"
            "window.dispatchEvent(leaving); return leaving.defaultPrevented;")
        expect(guarded, "closing the tab with a value typed and not put in is not guarded")
        page.chord(Keys.CONTROL, "a")
        page.keys(before, Keys.ENTER)
        page.until("the form as it was", lambda: not driver.find_element(By.ID, "changed-marker").is_displayed())
        for tab, name in ((second_tab, "ALTHW.PER"), (this_tab, "UNIT7.PER")):
            driver.switch_to.window(tab)
            page.show_view("Files", "files")
            page.tab_to_label("Refresh")
            page.keys(Keys.ENTER)
            page.until("each desk's own files, its session kept", lambda: not driver.find_element(By.ID, "ended")
                       .is_displayed() and name in driver.find_element(By.ID, "file-table").text)
        driver.switch_to.window(second_tab)
        driver.close()
        driver.switch_to.window(this_tab)
    finally:
        second.terminate()  # by its PID
        second.wait(timeout=kit.WAIT_SECONDS)


def check_the_run_log(kit, driver, page, under_wine):
    """Every write above as a program run, the lost one's outcome and status named; nothing cut at 1280 px,
    and under Wine no device named as Linux names it."""
    expect = kit.expect
    page.at_viewport(1280, 900)
    page.show_view("Run log", "runs")
    page.until("the runs", lambda: len(driver.find_elements(By.CSS_SELECTOR, "#run-table tbody tr")) >= 6)
    rows = [[td.text for td in tr.find_elements(By.TAG_NAME, "td")]
            for tr in driver.find_elements(By.CSS_SELECTOR, "#run-table tbody tr")]
    expect({r[1] for r in rows} == {"program (radiodesk)"}, "the writes' operations: %r" % [r[1] for r in rows])
    lost = [r for r in rows if "the device was lost" in r[4]]
    expect(lost and lost[0][5] == "4 radio failed", "the lost device's row: %r" % lost)
    if under_wine:
        expect(not any("/dev/" in cell for row in rows for cell in row), "the run log under Wine names /dev/: %r" % rows)
    past_edge = driver.execute_script(
        "return Array.from(document.querySelectorAll('#run-table td, #run-table th'))"
        ".filter(c => c.getBoundingClientRect().right > document.documentElement.clientWidth).length")
    expect(past_edge == 0, "%d cells of the run log are cut at 1280 px" % past_edge)
    page.screenshot("trust-run-log")
