#!/usr/bin/python3
"""The radio desk's figures: the time from its start to a page the browser has
drawn, from opening a file to its drawn sheet, a check while typing in the
sheet, the round trip of checking a changed field, its resident memory and its
CPU while nothing happens (the page open, polling as it does), and the wall
time of a programming run asked as the page asks it, against radiosim with
line timing on a pseudo-terminal, as a ratio of the line's limit (the limits
of scripts/bench_line.sh): without the backup read, and with it (the limit
then also holds the read's own line time), with the number of events each run
kept for the page; the time from the click on "Program the open file" to the
outcome drawn in the page against radioprog's wall time for the same file on
the same line, as a ratio, with the events the run sent and the requests the
page made for them; last, with a 64 MiB run log of "{}" lines, the desk's peak
memory, the time of the log's first page and of its CSV, and the slowest status
answer while the CSV goes out. A benchmark, not a test: it reports and fails
only when the desk cannot be measured.

    desk_benchmark.py BUILD_DIR EXAMPLES_DIR [IDLE_SECONDS]
"""
import http.client
import json
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

CHECKS = 200
OPENS = 20
TYPING_PAUSE_MS = 300  # the page's pause before it checks what is typed (desk.js)
TYPED = 20

# In the page: the Open button of UNIT7.PER pressed, to the frame after the sheet's grid is drawn.
OPEN_TO_DRAWN_SHEET = """
const done = arguments[0];
document.getElementById("personality-form").replaceChildren();
const started = performance.now();
document.querySelector('[aria-label="Open UNIT7.PER"]').click();
const drawn = () => document.querySelector(".channel-grid")
  ? requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - started)))
  : requestAnimationFrame(drawn);
drawn();
"""

# In the page: a value typed into a field, to the check's answer shown beside it (the typing pause
# taken off), and the round trip of that check as the page's fetch timed it.
TYPE_AND_CHECK = """
const [value, done] = arguments;
const field = document.querySelector('input[data-name="channel.1.rx_freq_mhz"]');
const message = document.getElementById(field.id + "-message");
const before = message.textContent;
performance.clearResourceTimings();
const started = performance.now();
field.value = value;
field.dispatchEvent(new Event("input", { bubbles: true }));
const answered = () => message.textContent !== before
  ? done([performance.now() - started, performance.getEntriesByType("resource").filter(e => e.name.endsWith("/api/check")).map(e => e.duration)])
  : setTimeout(answered, 1);
answered();
"""
PAGE_RUNS = 3  # programming runs clicked in the page, and as many of radioprog, one after the other

# In the page: "Program the open file" clicked, to the frame that draws the run's outcome; the run's
# requests for events as the page made them.
CLICK_TO_OUTCOME = """
const done = arguments[0];
const outcome = document.getElementById("radio-outcome");
outcome.textContent = "";
performance.clearResourceTimings();
const started = performance.now();
new MutationObserver((changes, observer) => {
  if (!outcome.textContent.includes("programmed and verified")) return;
  observer.disconnect();
  const ended = performance.now();
  requestAnimationFrame(() => done([ended - started, outcome.textContent,
    performance.getEntriesByType("resource").filter(e => e.name.includes("/api/radio/events")).length]));
}).observe(outcome, { childList: true, characterData: true, subtree: true });
document.getElementById("radio-program").click();
"""

CHAR = 10 / 1200   # one character at 1200 baud
PULSE = 10 / 300   # the null pulse at 300 baud
# radioprog: U, G2, 8 blocks of 72, G7, G9 sent; >, 4 digits, 512 digits and one more received.
PROGRAM_LIMIT = (1 + 2 + 576 + 2 + 2 + 1 + 4 + 513) * CHAR + PULSE + 0.50 + 8 * 0.02 + 0.30
# The read before the write, as radioread reads: two conversations, the second with G7 and 513 back.
READ_LIMIT = 2 * (1 + 1 + 2 + 4 + 2) * CHAR + (2 + 513) * CHAR + 2 * (PULSE + 0.50)


def browser():
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update"):
        options.add_argument(argument)
    return webdriver.Chrome(options=options, service=Service(executable_path=shutil.which("chromedriver")))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_kib(pid, field="VmRSS"):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def large_log_figures(port, headers, log_path, pid):
    """The desk with a 64 MiB log of "{}" lines: its first page, its CSV read and
    dropped, the status asked meanwhile, and the desk's peak memory."""
    with open(log_path, "ab") as log:
        log.write(b"{}\n" * ((64 << 20) // 3))
    peak_before = resident_kib(pid, "VmHWM")
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=120)
    started = time.monotonic()
    connection.request("GET", "/api/runs", headers=headers)
    connection.getresponse().read()
    page = time.monotonic() - started
    done = threading.Event()
    slowest = [0.0]

    def ask_status():
        status = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        while not done.is_set():
            before = time.perf_counter()
            status.request("GET", "/api/status", headers=headers)
            status.getresponse().read()
            slowest[0] = max(slowest[0], time.perf_counter() - before)
            done.wait(0.05)
    asker = threading.Thread(target=ask_status)
    asker.start()
    started = time.monotonic()
    connection.request("GET", "/api/runs.csv", headers=headers)
    answer = connection.getresponse()
    size = 0
    while True:
        part = answer.read(1 << 20)
        if not part:
            break
        size += len(part)
    csv = time.monotonic() - started
    done.set()
    asker.join()
    return page, csv, size, slowest[0], peak_before, resident_kib(pid, "VmHWM")


def start_radiosim(build, link):
    """radiosim with line timing, its link made: it says its device once the link is there."""
    sim = subprocess.Popen([os.path.join(build, "sim", "radiosim"), "--link", link], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
    if not select.select([sim.stdout], [], [], 15)[0] or not sim.stdout.readline():
        sim.terminate()
        sys.exit("radiosim made no link within 15 s")
    return sim


def program_run(connection, headers, device, backup):
    """The wall time of one programming run from its request to its outcome, the outcome's status, the
    number of events the run kept for the page."""
    body = json.dumps({"operation": "program", "port": device, "file": "UNIT7.PER", "backup": backup})
    started = time.monotonic()
    connection.request("POST", "/api/radio", body=body, headers=headers)
    reply = connection.getresponse()
    answer = json.loads(reply.read())
    if reply.status != 200:
        sys.exit("the program request answered %d: %s" % (reply.status, answer))
    cursor = 0
    while True:
        # Held by the desk until the run says something, as the page's requests are.
        connection.request("POST", "/api/radio/events", body=json.dumps({"follow": [{"port": device, "after": cursor}]}),
                           headers=headers)
        events = json.loads(connection.getresponse().read())["runs"][0]
        cursor = events["next"]
        if events["ended"]:
            return time.monotonic() - started, events["outcome"]["status"], events["next"]


def post(connection, headers, path, body):
    connection.request("POST", path, body=json.dumps(body), headers=headers)
    reply = connection.getresponse()
    answer = reply.read()
    if reply.status != 200:
        sys.exit("%s answered %d: %s" % (path, reply.status, answer))


def events_of_last_run(port, headers):
    """The events the desk's last run kept, on whichever port the page named it by."""
    connection = http.client.HTTPConnection("127.0.0.1", port)  # the one before has long been idle: closed
    connection.request("GET", "/api/radio/runs", headers=headers)
    last = max(json.loads(connection.getresponse().read())["runs"], key=lambda run: run["run"])
    connection.request("GET", "/api/radio/events?port=%s&after=0" % urllib.parse.quote(last["device"]), headers=headers)
    return json.loads(connection.getresponse().read())["next"]


def click_to_outcome_against_radioprog(driver, connection, headers, build, work, device):
    """Programming runs clicked in the page (the backup off, as radioprog runs without it) and
    radioprog's runs of the same file on the same line, in turn: the page's times, radioprog's, the
    events of the page's last run and its requests for them."""
    driver.set_script_timeout(120)
    radioprog = [os.path.abspath(os.path.join(build, "radioprog", "radioprog")), "--yes", "--port", device,
                 os.path.join(work, "UNIT7.PER")]
    environment = dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"))
    page_times, tool_times, requests = [], [], 0
    for _ in range(PAGE_RUNS):
        # Opened again: the runs before saved the file, and the page programs only what its form shows.
        driver.execute_script("document.querySelector('[data-view=files]').click()")
        WebDriverWait(driver, 15).until(lambda d: d.find_elements(By.CSS_SELECTOR, '[aria-label="Open UNIT7.PER"]'))
        driver.execute_async_script(OPEN_TO_DRAWN_SHEET)
        driver.execute_script("document.querySelector('[data-view=radio]').click()")
        WebDriverWait(driver, 15).until(lambda d: d.find_element(By.ID, "radio-backup").is_displayed())
        if driver.find_element(By.ID, "radio-backup").is_selected():
            driver.find_element(By.ID, "radio-backup").click()
        took, said, requests = driver.execute_async_script(CLICK_TO_OUTCOME)
        if "programmed and verified" not in said:
            sys.exit("the page's run ended: " + said)
        page_times.append(took / 1000)
        started = time.monotonic()
        ran = subprocess.run(radioprog, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, env=environment, cwd=work)
        tool_times.append(time.monotonic() - started)
        if ran.returncode != 0:
            sys.exit("radioprog ended with %d: %s" % (ran.returncode, ran.stderr.decode()))
    return page_times, tool_times, events_of_last_run(connection.port, headers), requests


def main():
    build, examples = sys.argv[1], sys.argv[2]
    idle_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 20
    work = tempfile.mkdtemp(prefix="desk-bench-")
    shutil.copy(os.path.join(examples, "UNIT7.PER"), work)
    driver = browser()
    desk = None
    try:
        started = time.monotonic()
        desk = subprocess.Popen([os.path.join(build, "desk", "radiodesk"), "--no-browser", work],
                                stdout=subprocess.PIPE, env=dict(os.environ, XDG_STATE_HOME=os.path.join(work, "state"),
                                                                 RADIO_COM1=os.path.join(work, "radio")))
        if not select.select([desk.stdout], [], [], 15)[0]:
            sys.exit("radiodesk printed no address within 15 s")
        address = desk.stdout.readline().decode().split(": ", 1)[1].strip()
        driver.get(address)
        WebDriverWait(driver, 15).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#file-table tbody tr"))
        # Drawn: the frame after the one that holds the list.
        driver.execute_async_script("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));")
        drawn = time.monotonic() - started

        opens = []
        for _ in range(OPENS):
            driver.execute_script("document.querySelector('[data-view=files]').click()")
            WebDriverWait(driver, 15).until(lambda d: d.find_elements(By.CSS_SELECTOR, '[aria-label="Open UNIT7.PER"]'))
            opens.append(driver.execute_async_script(OPEN_TO_DRAWN_SHEET))
        typed, page_round_trips = [], []
        for i in range(TYPED):
            # Off the raster and back on it in turn, so that each answer changes the words beside the field.
            took, fetches = driver.execute_async_script(TYPE_AND_CHECK, "155.0254" if i % 2 == 0 else "155.025")
            typed.append(took - TYPING_PAUSE_MS)
            page_round_trips.extend(fetches)

        port = int(address.split(":")[2].split("/")[0])
        # The key works once: the page has it; the session is the page's too.
        session = driver.execute_script("return localStorage.getItem('radiodesk-session')")
        connection = http.client.HTTPConnection("127.0.0.1", port)
        body = json.dumps({"file": "UNIT7.PER", "changes": {"channel.1.rx_freq_mhz": "155.0251"}})
        headers = {"Host": "127.0.0.1:%d" % port, "X-Desk-Session": session, "Content-Type": "application/json"}
        round_trips = []
        for _ in range(CHECKS):
            before = time.perf_counter()
            connection.request("POST", "/api/check", body=body, headers=headers)
            reply = connection.getresponse()
            reply.read()
            round_trips.append(time.perf_counter() - before)
            if reply.status != 200:
                sys.exit("the check answered %d" % reply.status)

        # No one answers the question before a write here, and radioprog asks none.
        post(connection, headers, "/api/settings", {"ask_before_writing": False})
        sim = start_radiosim(build, os.path.join(work, "radio"))
        try:
            runs = [(backup, program_run(connection, headers, os.path.join(work, "radio"), backup))
                    for backup in (False, True)]
            page_times, tool_times, page_events, page_requests = click_to_outcome_against_radioprog(
                driver, connection, headers, build, work, os.path.join(work, "radio"))
        finally:
            sim.terminate()
            sim.wait(timeout=15)

        cpu_before = cpu_seconds(desk.pid)
        time.sleep(idle_seconds)  # nothing happens: that is what is measured
        idle_cpu = (cpu_seconds(desk.pid) - cpu_before) / idle_seconds
        print("start to a drawn page:      %.0f ms" % (drawn * 1000))
        print("check of a changed field:   median %.2f ms, 95th percentile %.2f ms (%d round trips, one connection)"
              % (statistics.median(round_trips) * 1000, sorted(round_trips)[int(CHECKS * 0.95)] * 1000, CHECKS))
        print("open a file to a drawn sheet: median %.0f ms, worst %.0f ms (%d opens, in the page)"
              % (statistics.median(opens), max(opens), OPENS))
        print("check while typing:         median %.1f ms after the %d ms pause; its round trip median %.2f ms (%d)"
              % (statistics.median(typed), TYPING_PAUSE_MS, statistics.median(page_round_trips), len(page_round_trips)))
        print("resident memory:            %d KiB" % resident_kib(desk.pid))
        for backup, (wall, status, event_count) in runs:
            limit = PROGRAM_LIMIT + (READ_LIMIT if backup else 0)
            print("programming run%s wall %.3f s, line limit %.3f s, ratio %.3f (status %d, %d events)"
                  % (", backup read:" if backup else ":            ", wall, limit, wall / limit, status, event_count))
        page_wall, tool_wall = statistics.median(page_times), statistics.median(tool_times)
        print("click to outcome in the page: median %.3f s against radioprog's %.3f s on the same line, ratio %.3f"
              " (%d runs each; page %s, radioprog %s); a run sent %d events in %d requests"
              % (page_wall, tool_wall, page_wall / tool_wall, PAGE_RUNS, " ".join("%.3f" % t for t in page_times),
                 " ".join("%.3f" % t for t in tool_times), page_events, page_requests))
        print("CPU while idle:             %.3f %% over %.0f s (the page asks for its status every 5 s)"
              % (idle_cpu * 100, idle_seconds))
        page, csv, size, slowest, peak_before, peak = large_log_figures(
            port, headers, os.path.join(work, "state", "radioprog", "log.jsonl"), desk.pid)
        print("with a 64 MiB log of {}:    peak resident %d KiB (%d KiB before), first page %.0f ms, CSV %.1f s"
              " (%d MiB), slowest status answer meanwhile %.0f ms" % (peak, peak_before, page * 1000, csv,
                                                                     size >> 20, slowest * 1000))
    finally:
        driver.quit()
        if desk is not None and desk.poll() is None:
            desk.terminate()
            desk.wait(timeout=15)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
