"""A series on seven ports at once in the desk's page: the simulated radio (the
port in use) and six radiosims typed as other ports (radiodesk.exe under Wine:
COM31 to COM36, the Wine prefix's links to them). A browser opens six
connections to one desk; the page follows every run through one held request,
so that with all seven waiting at "Connect the next radio" each answer is taken
at once: each wait after an answer is bounded well under the 25 s a request
queued behind six held ones could wait, and the page's requests for events
are found one at a time. Then a series beside
the simulated radio's on a seventh radiosim, which answers at the line's 1200
baud: its panel's bar says the time left, and Stop in its panel stops it
part-way through its write."""
from functools import partial
import os
import shutil

from desk_browser_fleet import (START_SECONDS, end_desk_and_radiosims, fleet_panel, fleet_panel_text, start_radiosim,
                                use_the_simulated_radio_without_asking)
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SIMULATED = "simulated"
FIRST_RADIOS_SECONDS = 30  # every port's first radio, the radiosims answering at once
ANSWER_SECONDS = 8  # an answer to its series' end; queued behind held requests it could wait 25 s


def check_many_ports(driver, page, build, command, work, examples, start_desk, expect):
    prefix = os.environ.get("WINEPREFIX", "")
    if command and not prefix:
        return  # a desk under another emulator: no COM port can be made for it to reach radiosim
    base = os.path.join(work, "many")
    folder = os.path.join(base, "radios")
    os.makedirs(folder)
    shutil.copy(os.path.join(examples, "UNIT7.PER"), folder)
    if command:
        links = [os.path.join(prefix, "dosdevices", "com%d" % n) for n in range(31, 38)]
        names = ["COM%d" % n for n in range(31, 38)]
    else:
        links = [os.path.join(base, "port-%d" % n) for n in range(1, 8)]
        names = list(links)
    slow = names.pop()  # the seventh radiosim, at the line's speed
    sims = []
    desk = None
    first_tab = driver.current_window_handle
    try:
        for link in links:
            sims.append(start_radiosim(build, link, *([] if link == links[-1] else ["--no-line-timing"])))
            expect(sims[-1][1], "radiosim made no link within %d s" % START_SECONDS)
        desk, address = start_desk(command or [os.path.join(build, "desk", "radiodesk")], folder,
                                   os.path.join(base, "state"))
        driver.switch_to.new_window("tab")
        driver.get(address)
        driver.execute_script("performance.setResourceTimingBufferSize(100000)")  # every request for events kept
        page.until("the desk's files", lambda: len(driver.find_elements(By.CSS_SELECTOR, "#file-table tbody tr")) == 1)

        # The simulated radio is the port in use; no question before a write, no backup.
        use_the_simulated_radio_without_asking(driver, page)
        page.tab_to("the backup's box", lambda e: e.get_attribute("id") == "radio-backup")
        page.keys(Keys.SPACE)
        expect(not driver.find_element(By.ID, "radio-backup").is_selected(), "the backup's box stays ticked")
        page.open_file("UNIT7.PER")

        page.show_view("Fleet", "fleet")
        page.tab_to("the other ports", lambda e: e.get_attribute("id") == "fleet-other-port")
        page.keys(", ".join(names))
        page.tab_to_label("Start the series")
        page.keys(Keys.ENTER)

        panel, panel_text = partial(fleet_panel, driver), partial(fleet_panel_text, driver)

        def first_radio_done(port):
            if port == SIMULATED:
                return len(driver.find_elements(By.CSS_SELECTOR, "#fleet-table tbody tr")) == 1
            found = panel(port)
            return found is not None and len(found.find_elements(By.CSS_SELECTOR, "tbody tr")) == 1

        def series_done(port):
            if port == SIMULATED:
                return "\u2713 Done" in driver.find_element(By.ID, "fleet-outcome").text
            return "\u2713 Done" in panel_text(port)

        # Every port's first radio done: all seven wait at their next-radio question.
        ports = [SIMULATED] + names
        WebDriverWait(driver, FIRST_RADIOS_SECONDS).until(lambda d: all(first_radio_done(port) for port in ports))
        for name in names:  # each panel's bar ran to its run's end, its time left beside it
            expect(panel(name).find_element(By.TAG_NAME, "progress").get_attribute("value") == "100" and
                   "Verifying: " in panel_text(name) and " s left" in panel_text(name),
                   "the bar on %s: %r" % (name, panel_text(name)))

        # Each question answered as its dialog comes (End the series): its series ends at once.
        answered = []
        while len(answered) < len(ports):
            WebDriverWait(driver, ANSWER_SECONDS).until(lambda d: page.dialog_open())
            title = driver.find_element(By.ID, "ask-title").text
            expect(title == "Connect the next radio, then press Continue.", "a series asks " + repr(title))
            body = driver.find_element(By.ID, "ask-body").text
            port = next((name for name in names if name in body), SIMULATED)
            expect(port not in answered, "a second question for %s: %r" % (port, body))
            answered.append(port)
            page.keys(Keys.ESCAPE)
            WebDriverWait(driver, ANSWER_SECONDS).until(lambda d: series_done(port))
        for name in names:
            expect("1 of 1 done" in panel_text(name), "the count on %s: %r" % (name, panel_text(name)))
        # The page's requests for events that were answered, one at a time for all seven runs (one it took
        # back to follow one more run has no status: its end is noted only once the next has begun).
        asked, most_at_once = driver.execute_script(
            "const asked = performance.getEntriesByType('resource')"
            "  .filter(e => e.name.endsWith('/api/radio/events') && e.responseStatus !== 0);"
            "const overlapping = (a) => asked.filter(b => b.startTime < a.responseEnd && a.startTime < b.responseEnd);"
            "return [asked.length, Math.max(0, ...asked.map((a) => overlapping(a).length))];")
        expect(asked >= len(ports) and most_at_once == 1,
               "%d requests for events, %d of them at once" % (asked, most_at_once))
        page.screenshot("fleet-seven-ports")

        # Beside the simulated radio's series, one on the radiosim at the line's speed, stopped in its panel.
        page.tab_to("the other ports", lambda e: e.get_attribute("id") == "fleet-other-port", back=True)
        page.chord(Keys.CONTROL, "a")
        page.keys(slow)
        page.tab_to_label("Start the series")
        page.keys(Keys.ENTER)
        WebDriverWait(driver, ANSWER_SECONDS).until(lambda d: page.dialog_open())
        page.keys(Keys.ESCAPE)  # the simulated radio's next radio: End the series
        page.until("the write on " + slow, lambda: "Writing: " in panel_text(slow) and " s left" in panel_text(slow))
        expect(int(panel(slow).find_element(By.TAG_NAME, "progress").get_attribute("value")) < 100,
               "the bar on %s is full while it writes" % slow)
        page.tab_to_label("Stop the series on " + slow)
        page.keys(Keys.ENTER)
        page.until("the stopped series", lambda: panel(slow).find_element(By.CSS_SELECTOR, ".fleet-outcome").text
                   .startswith("\u2717 "))
        said = panel(slow).find_element(By.CSS_SELECTOR, ".fleet-outcome").text
        expect("stopped (Stop in the page)" in said and "a partial personality" in said,
               "the stopped series says %r" % said)
        expect(not page.dialog_open(), "a question after the Stop: %r" % driver.find_element(By.ID, "ask-dialog").text)
        driver.close()
    finally:
        driver.switch_to.window(first_tab)
        end_desk_and_radiosims(desk, sims)
