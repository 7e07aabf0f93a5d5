"""The form follows its file, in the browser (desk_browser_test.py calls it on
the desk's simulated radio): after Program the form shows the new date stamp;
a second tab's save reloads a form with no change of its own; persedit's
change to a form with changes asks, Keep mine the default, and the form then
shows the file as it is now with its changes over it; Save then lists what it
writes over and keeps persedit's other change; a Save or a Program that finds
the file changed on disk says so and writes nothing."""
import json
import os
import subprocess

from desk_browser_checks import expect
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

RX2 = "channel.2.rx_freq_mhz"
LINE2 = "radio_text.line_2"
CHANGED = "UNIT7.PER changed on disk since you opened it"


def check_the_form_follows_the_file(driver, page, build, folder, origin):
    persedit = os.path.join(build, "persedit", "persedit")
    unit7 = os.path.join(folder, "UNIT7.PER")

    def on_disk(key):
        exported = json.loads(subprocess.run([persedit, "export", "--json", unit7], check=True,
                                             capture_output=True).stdout)
        section, _, field = key.rpartition(".")
        for part in section.split(".") if section else []:
            exported = exported[part]
        return exported[field]

    def shown(name):
        return page.control(name).get_attribute("value")

    def stamp_shown():
        return driver.find_element(By.ID, "field-last_programmed").get_attribute("textContent")

    def changed_marker():
        return driver.find_element(By.ID, "changed-marker").is_displayed()

    def window_back():
        """The window comes back to the technician, as switching to it does."""
        driver.execute_script("window.dispatchEvent(new Event('focus'))")

    # After Program, the form shows the stamp the run saved, in the view it was in.
    subprocess.run([persedit, "set", unit7, 'last_programmed="07/04/91"', RX2 + "=155.0", LINE2 + '=""'], check=True)
    page.open_file("UNIT7.PER")
    expect(stamp_shown() == "07/04/91", "the form shows the stamp " + stamp_shown())
    page.show_view("Radio", "radio")
    page.tab_to_label("Program the open file")
    page.keys(Keys.ENTER)

    def programmed():
        if page.asks("Write "):  # Write is one Shift+Tab back from Cancel
            page.chord(Keys.SHIFT, Keys.TAB)
            page.keys(Keys.ENTER)
        return "UNIT7.PER: programmed and verified on" in driver.find_element(By.ID, "radio-outcome").text
    page.until("UNIT7.PER programmed", programmed)
    stamped = on_disk("last_programmed")
    expect(stamped != "07/04/91", "the run did not stamp UNIT7.PER")
    page.until("the form with the new stamp " + stamped, lambda: stamp_shown() == stamped)
    expect(driver.find_element(By.ID, "view-radio").is_displayed(), "the reload left the Radio view")
    expect(not changed_marker(), "the reloaded form says it has changes")

    # A second tab saves the file: the clean form of the first reloads when its window comes back.
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    driver.get(origin + "/")
    page.open_file("UNIT7.PER")
    page.replace_value(RX2, "157.0")
    page.chord(Keys.CONTROL, "s")
    page.until("the save's question", lambda: page.asks("Save these changes to UNIT7.PER?"))
    page.keys(Keys.ENTER)
    page.until("the second tab's save", lambda: page.status().startswith("Saved UNIT7.PER"))
    driver.close()
    driver.switch_to.window(first)
    window_back()
    page.until("the clean form reloaded", lambda: float(shown(RX2)) == 157.0)
    expect(not page.dialog_open() and not changed_marker(), "a clean form asked, or shows changes, on its reload")
    page.until("the reload said", lambda: page.status() == CHANGED + ": the form shows it as it is now.")

    # persedit changes the file under a form with a change of its own: asked,
    # Keep mine the default; the file as it is now, the form's change over it.
    page.show_view("Personality", "form")
    page.replace_value(RX2, "156.0")
    page.until("the change checked", lambda: page.message_of(RX2) == "")
    subprocess.run([persedit, "set", unit7, RX2 + "=158.0", LINE2 + '="BENCH"'], check=True)
    after_persedit = open(unit7, "rb").read()
    window_back()
    page.until("the question of the file changed on disk", lambda: page.asks(CHANGED))
    expect(driver.find_element(By.ID, "ask-yes").text == "Reload" and driver.find_element(By.ID, "ask-no").text == "Keep mine",
           "the answers are not Reload and Keep mine")
    expect(driver.execute_script("return document.activeElement.id") == "ask-no", "Keep mine is not the default")
    page.screenshot("changed-on-disk")
    page.keys(Keys.ENTER)
    page.until("persedit's other change in the form", lambda: shown(LINE2) == "BENCH")
    expect(float(shown(RX2)) == 156.0 and changed_marker(), "Keep mine lost the form's change")
    expect(open(unit7, "rb").read() == after_persedit, "Keep mine wrote the file")

    # Save then says what it writes over, and keeps persedit's other change.
    listed = page.differences()
    expect(any(line.startswith(RX2 + ": 158") and "156" in line for line in listed) and len(listed) == 1,
           "Save after Keep mine lists %r" % listed)
    page.chord(Keys.CONTROL, "s")
    page.until("the save's question", lambda: page.asks("Save these changes to UNIT7.PER?"))
    page.keys(Keys.ENTER)
    page.until("the form saved", lambda: page.status().startswith("Saved UNIT7.PER"))
    expect(on_disk(RX2) == 156.0 and on_disk(LINE2) == "BENCH", "the save lost persedit's change or the form's")

    # Changed on disk and not yet noticed: Save asks the same question, and
    # after Keep mine saves nothing; Program with a clean form says so and runs nothing.
    page.replace_value(RX2, "155.5")
    page.until("the change checked", lambda: page.message_of(RX2) == "")
    subprocess.run([persedit, "set", unit7, LINE2 + '="SHOP"'], check=True)
    after_persedit = open(unit7, "rb").read()
    page.chord(Keys.CONTROL, "s")
    page.until("Save's question of the file changed on disk", lambda: page.asks(CHANGED))
    page.keys(Keys.ENTER)
    page.until("nothing saved", lambda: page.status().startswith("Not saved: " + CHANGED))
    expect(open(unit7, "rb").read() == after_persedit and shown(LINE2) == "SHOP" and float(shown(RX2)) == 155.5,
           "Save after Keep mine wrote the file, or the form lost a change")
    page.chord(Keys.CONTROL, "z")
    page.until("the change undone", lambda: not changed_marker())
    subprocess.run([persedit, "set", unit7, LINE2 + '=""'], check=True)
    page.show_view("Radio", "radio")
    before = driver.find_element(By.ID, "radio-outcome").text
    page.tab_to_label("Program the open file")
    page.keys(Keys.ENTER)
    page.until("Program said the change", lambda: page.status() ==
               "Not programmed: " + CHANGED + ": the form shows it as it is now.")
    expect(driver.find_element(By.ID, "radio-outcome").text == before, "a run started")
    expect(shown(LINE2) == "", "the form does not show the file as it is now")
