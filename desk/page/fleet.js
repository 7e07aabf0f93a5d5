// The Fleet view's series on several ports at once: beside the port in use,
// each port ticked (or typed) runs a series of its own from the same master,
// with its own table of radios, its current radio's bar, its count, its
// "next radio" question and its Stop. The desk page hands in what it shares
// (its requests, its follow of a run's events, its words for a port).
import { $, element } from "./dom.js";
import { freshProgress, markedOutcome, progressAfter, progressAtEnd, radioUnderWay, radiosDone } from "./run_progress.js";

const SIMULATED = "simulated";

let desk = null;  // { api, followEvents, portWords }
const panels = new Map();  // port → its series' elements

export function initFleet(hooks) {
  desk = hooks;
}

// A port as the lists name it: its line, the names given that lead to it,
// the port in use and the desk's runs on it.
export function portLabel(port, inUse) {
  const parts = [port.line];
  for (const name of port.given_names || []) parts.push("named " + name + ", which leads to " + port.path);
  if (port.path === inUse) parts.push("the port in use");
  for (const run of port.desk_runs || []) parts.push("this desk's run: " + run.what + " on " + run.device);
  return parts.join("; ");
}

// The ports a series may run on beside the port in use: every usable port
// listed, by the name the technician gave it where there is one, and the
// simulated radio; those ticked stay ticked.
export function showFleetPorts(ports, inUse) {
  const list = $("fleet-port-choices");
  const ticked = new Set([...list.querySelectorAll("input:checked")].map((box) => box.value));
  const choices = ports.filter((p) => !p.unusable && p.path !== inUse);
  if (inUse !== SIMULATED) choices.push({ path: SIMULATED, line: desk.portWords(SIMULATED) });
  list.replaceChildren(...choices.map((port, index) => {
    const id = "fleet-port-" + index;
    return element("div", {},
      element("input", { type: "checkbox", id, value: nameOf(port), checked: ticked.has(nameOf(port)) }), " ",
      element("label", { htmlFor: id, textContent: portLabel(port, inUse) }));
  }));
}

const nameOf = (port) => (port.given_names && port.given_names[0]) || port.path;

function chosenPorts() {
  const ports = [...$("fleet-port-choices").querySelectorAll("input:checked")].map((box) => box.value);
  for (const typed of $("fleet-other-port").value.split(",").map((name) => name.trim()))
    if (typed && !ports.includes(typed)) ports.push(typed);
  return ports;
}

// A series from the master on each port chosen, all at once: each started
// in turn (a second name of a port already taken is refused as the desk's
// own run), then followed.
export async function startOtherSeries(file, backup) {
  for (const port of chosenPorts()) await startSeries(port, file, backup);
}

function panelOf(port) {
  let panel = panels.get(port);
  if (!panel) {
    const index = panels.size;
    const words = desk.portWords(port);
    panel = {
      rows: element("tbody"),
      count: element("span", { textContent: "1" }),
      bar: element("progress", { id: "fleet-bar-" + index, max: 100, value: 0 }),
      left: element("span"),
      outcome: element("p", { className: "fleet-outcome", role: "status" }),
      stop: element("button", { type: "button", className: "stop", textContent: "Stop the series on " + words, disabled: true }),
    };
    panel.outcome.setAttribute("aria-live", "polite");
    panel.stop.addEventListener("click", () => stopSeries(port, panel));
    const table = element("table", { className: "fleet-port-table" },
      element("caption", { textContent: "The radios of the series on " + words }),
      element("thead", {}, element("tr", {}, ...["Radio", "Outcome", "Status"].map((h) => element("th", { scope: "col", textContent: h })))),
      panel.rows);
    const section = element("section", { className: "fleet-port" }, table,
      element("p", {}, element("label", { htmlFor: panel.bar.id }, "Radio ", panel.count), " ", panel.bar, " ", panel.left),
      panel.outcome, element("div", { className: "actions" }, panel.stop));
    section.dataset.port = port;
    $("fleet-more").append(section);
    panels.set(port, panel);
  }
  panel.rows.replaceChildren();
  panel.progress = freshProgress();
  panel.count.textContent = "1";
  panel.bar.value = 0;
  panel.left.textContent = "";
  panel.outcome.textContent = "";
  return panel;
}

async function startSeries(port, file, backup) {
  const panel = panelOf(port);
  const { ok, data } = await desk.api("POST", "/api/radio", { operation: "fleet", port, file, backup });
  if (!ok) {
    panel.outcome.textContent = "\u2717 Not started: " + data.error;
    return;
  }
  followSeries(port, panel);
}

// A series on another port than the one in use, found going by a page opened
// again: followed in its own panel, from its first event.
export function followOtherSeries(port) {
  followSeries(port, panelOf(port));
}

function followSeries(port, panel) {
  panel.stop.disabled = false;
  desk.followEvents(port, 0, (event) => showSeriesEvent(panel, event)).finally(() => { panel.stop.disabled = true; });
}

async function stopSeries(port, panel) {
  const { ok, data } = await desk.api("POST", "/api/radio/stop", { port });
  panel.outcome.textContent = ok ? "Stopping " + data.stopping + ": a write stops between two blocks." : data.error;
}

// A radio of a series as its table's row: its number, its line, a mark and words.
export function radioRow(event) {
  return element("tr", {},
    ...[event.number, event.line, event.status === 0 ? "\u2713 done" : "\u2717 failed (" + event.status + ")"].map((v) => element("td", { textContent: String(v) })));
}

// One event of a port's series in its panel: the current radio's bar for the
// whole of its run, each radio's row with a mark and words, the series' outcome.
function showSeriesEvent(panel, event) {
  if (event.kind === "progress") {
    const { percent, words } = progressAfter(panel.progress, event);
    panel.bar.value = percent;
    panel.left.textContent = words;
  }
  if (event.kind === "radio") {
    panel.rows.append(radioRow(event));
    panel.progress = freshProgress();
    panel.count.textContent = radioUnderWay(event);
  }
  if (event.kind === "outcome") {
    const radios = panel.rows.rows.length;
    if (radios) panel.count.textContent = radiosDone(radios);
    const atEnd = progressAtEnd(panel.progress, event);
    if (atEnd) panel.left.textContent = atEnd;
    panel.outcome.textContent = markedOutcome(event);
    panel.outcome.classList.toggle("bad", event.status !== 0);
  }
}
