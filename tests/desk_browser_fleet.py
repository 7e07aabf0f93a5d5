"""Several radios at once in the desk's page: a desk whose RADIO_COM1 and
RADIO_COM2 are links to two radiosims, named so that they differ only by "/"
and "_" (radiodesk.exe under Wine: COM21 and COM22, the Wine prefix's links to
them). The Ports view lists each device with the name given and its target;
the Fleet view runs a series from one master on the simulated radio (the port
in use) and on both radiosims at once, each port with its own table, its own
"next radio" question and its own backup; the same device under its target's
name is refused as this desk's own run. Each radio's backup is a file of its
own, also for two backups taken in one second."""
from functools import partial
import os
import select
import shutil
import subprocess

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

START_SECONDS = 15
SERIES_SECONDS = 90  # three series at once, each radio backed up, written and verified


def start_radiosim(build, link, *options):
    """radiosim with its link made (and those options); it says its device when the link is there."""
    sim = subprocess.Popen([os.path.join(build, "sim", "radiosim"), *options, "--link", link],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ready, _, _ = select.select([sim.stdout], [], [], START_SECONDS)
    return sim, sim.stdout.readline().decode().strip() if ready else ""


def fleet_panel(driver, port):
    """A port's panel in the Fleet view, found by its port as the page keeps it (backslashes and all)."""
    found = [p for p in driver.find_elements(By.CSS_SELECTOR, ".fleet-port") if p.get_attribute("data-port") == port]
    return found[0] if found else None


def fleet_panel_text(driver, port):
    found = fleet_panel(driver, port)
    return found.text if found else ""


def end_desk_and_radiosims(desk, sims):
    """Each by its PID."""
    if desk is not None:
        desk.terminate()
        desk.wait(timeout=START_SECONDS)
    for sim, _ in sims:
        sim.terminate()
        sim.wait(timeout=START_SECONDS)


def use_the_simulated_radio_without_asking(driver, page):
    """In the Radio view: the simulated radio as the port in use, and no question before a write."""
    page.show_view("Radio", "radio")
    page.tab_to("the port list", lambda e: e.get_attribute("id") == "radio-port", back=True)
    page.keys(Keys.HOME)
    page.until("the simulated radio in use", lambda: driver.find_element(By.ID, "fleet-port-now")
               .get_attribute("textContent") == "Port: the simulated radio (no real radio)")
    page.tab_to("the question's setting", lambda e: e.get_attribute("id") == "radio-ask")
    page.keys(Keys.SPACE)
    page.until("the write without the question", lambda: page.status() == "The desk writes without asking first.")


def linux_path(path):
    """A path the desk said, as this machine names it (Wine's drive Z: is its root)."""
    return path[2:].replace("\\", "/") if path.startswith("Z:") else path


def check_the_fleet(driver, page, build, command, work, examples, axe_source, start_desk, expect):
    prefix = os.environ.get("WINEPREFIX", "")
    if command and not prefix:
        return  # a desk under another emulator: no COM port can be made for it to reach radiosim
    fleet = os.path.join(work, "fleet")
    folder = os.path.join(fleet, "radios")
    os.makedirs(os.path.join(fleet, "a"))
    os.makedirs(folder)
    shutil.copy(os.path.join(examples, "UNIT7.PER"), folder)
    state = os.path.join(fleet, "state")
    if command:  # the prefix's COM ports, and the first one's other spelling
        links = [os.path.join(prefix, "dosdevices", "com%d" % n) for n in (21, 22)]
        names = ["COM21", "COM22"]
    else:
        links = [os.path.join(fleet, "a", "b"), os.path.join(fleet, "a_b")]
        names = links
    sims = []
    desk = None
    first_tab = driver.current_window_handle
    try:
        for link in links:
            sims.append(start_radiosim(build, link, "--no-line-timing"))  # answering at once
            expect(sims[-1][1], "radiosim made no link within %d s" % START_SECONDS)
        devices = [device for _, device in sims]
        other_name = "\\\\.\\COM21" if command else devices[0]
        desk, address = start_desk(command or [os.path.join(build, "desk", "radiodesk")], folder, state, names[0], None,
                                   names[1])
        driver.switch_to.new_window("tab")
        driver.get(address)
        page.until("the fleet desk's files", lambda: len(driver.find_elements(By.CSS_SELECTOR, "#file-table tbody tr")) == 1)

        # The Ports view: each device with the name given and where it leads.
        page.show_view("Ports", "ports")
        page.until("the radiosims in the Ports view", lambda: all(
            name in driver.find_element(By.ID, "port-list").text for name in (names if command else devices)))
        listed = driver.find_element(By.ID, "port-list").text
        for number, (name, device) in enumerate(zip(names, devices), 1):
            given = name if command else "named %s, which leads to %s" % (name, device)  # a COM port has one name
            expect(given in listed and "zel.ovr port %d" % number in listed,
                   "the Ports view does not name %s as given: %r" % (device, listed))

        # The simulated radio is the port in use; the master opened; no question before a write.
        use_the_simulated_radio_without_asking(driver, page)
        page.open_file("UNIT7.PER")

        # Both radiosims ticked by their given names, and the first one's other name typed as another port.
        page.show_view("Fleet", "fleet")
        for name in names:
            page.until("the choice of " + name, lambda: driver.find_elements(By.CSS_SELECTOR, '#fleet-port-choices input[value="%s"]' % name))
            page.tab_to("the choice of " + name, lambda e: e.get_attribute("value") == name)
            page.keys(Keys.SPACE)
        page.tab_to("another port", lambda e: e.get_attribute("id") == "fleet-other-port")
        page.keys(other_name)
        page.tab_to_label("Start the series")
        page.keys(Keys.ENTER)

        panel, panel_text = partial(fleet_panel, driver), partial(fleet_panel_text, driver)

        questions = []

        def every_series_ended():
            if page.dialog_open():
                title = driver.find_element(By.ID, "ask-title").text
                questions.append(driver.find_element(By.ID, "ask-body").text)
                expect(title == "Connect the next radio, then press Continue.", "a series asks " + repr(title))
                page.keys(Keys.ESCAPE)  # End the series, after its first radio
            return ("\u2713 Done" in driver.find_element(By.ID, "fleet-outcome").text and
                    all("\u2713 Done" in panel_text(name) for name in names))
        WebDriverWait(driver, SERIES_SECONDS).until(lambda d: every_series_ended())
        expect(len(questions) == 3, "not one next-radio question for each port: %r" % questions)
        for name in names:
            expect(any(name in question for question in questions), "no question of the series on " + name)

        refused = panel_text(other_name)
        expect("Not started: %s: in use by this desk's run: Fleet from UNIT7.PER on %s" % (other_name, names[0]) in refused,
               "the device under its other name: %r" % refused)
        expect("another program" not in refused, "the desk's own run said to be another program's: " + refused)

        # Each radio backed up into a file of its own (the two ports' names give one stem).
        held_in = []
        for name in names:
            rows = panel(name).find_elements(By.CSS_SELECTOR, "tbody tr")
            expect(len(rows) == 1 and "\u2713 done" in rows[0].text, "the series on %s: %r" % (name, panel_text(name)))
            expect("1 of 1 done" in panel_text(name), "the count on %s: %r" % (name, panel_text(name)))
            line = rows[0].text
            expect("what it held is in " in line, "no backup named for the radio on %s: %r" % (name, line))
            held_in.append(line.split("what it held is in ", 1)[1].split()[0])
        expect(held_in[0] != held_in[1], "two radios' backups in one file: %r" % held_in)
        for backup in held_in:
            expect(os.path.getsize(linux_path(backup)) == 256, backup + " holds no radio's image")
        page.screenshot("fleet-ports")
        page.axe(axe_source, "the Fleet view on several ports")
        driver.close()
    finally:
        driver.switch_to.window(first_tab)
        end_desk_and_radiosims(desk, sims)
