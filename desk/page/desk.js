// The radio desk's page: the views, the personality form with its checks,
// undo and redo, and the dialogs. Everything it loads comes from the desk.
import { $, element, saveBlob } from "./dom.js";
import { FOUND, changedOnDiskWords, fileFollower } from "./file_follow.js";
import { followOtherSeries, initFleet, portLabel, radioRow, showFleetPorts, startOtherSeries } from "./fleet.js";
import { gridTarget } from "./grid_keys.js";
import { keysHelpLines } from "./keys_help.js";
import { followRunEvents, initRunEvents } from "./run_events.js";
import { freshProgress, markedOutcome, progressAfter, progressAtEnd, radioUnderWay, radiosDone } from "./run_progress.js";
import { changesOf, drawSheet, fieldId, showUnused, showValues, wordsOf } from "./sheet.js";

const GROUP_TITLES = {
  "": "Radio", "radio_text": "Radio text", "options": "Radio options",
  "tone_table.1": "Tone table 1", "tone_table.2": "Tone table 2",
  "channel.1": "Channel 1", "channel.2": "Channel 2", "reserved": "Reserved bytes",
};

const state = {
  file: null,        // the personality open in the form
  version: "",       // the version of the file the form was loaded from (a save is based on it)
  original: {},      // its values as saved
  values: {},        // its values now
  undo: [], redo: [],
  checkNumber: 0,    // answers of older checks are dropped
  ended: false,
  port: "",          // the port every view uses: the technician's choice, else the desk's default
  portChosen: false, // chosen in this page: a fresh list keeps it
  running: null,     // the port of the run the page follows, while it goes on
  progress: freshProgress(),  // the run's one bar: the transfer under way, the seconds spent before it
};

function say(text, bad) {
  $("status").textContent = text;
  $("status").classList.toggle("bad", Boolean(bad));
}

// The desk has ended; `stopped` holds what each run it stopped left.
function showEnded(stopped = []) {
  state.ended = true;
  for (const line of stopped) {
    const said = document.createElement("p");
    said.textContent = line;
    $("ended").append(said);
  }
  $("ended").hidden = false;
  document.title = "Radio desk (ended)";
}

// The session is kept in this origin's storage, which no page of another port
// reads; it goes with every request in a header, never in a cookie.
const SESSION_KEY = "radiodesk-session";

// signal: an AbortController's, for a request the page may take back (the held request for events).
async function request(method, path, body, signal) {
  const options = { method, signal, headers: { "X-Desk-Session": localStorage.getItem(SESSION_KEY) || "" } };
  if (body !== undefined) {
    options.headers["Content-Type"] = "application/json";
    options.body = JSON.stringify(body);
  }
  try {
    return await fetch(path, options);
  } catch (error) {
    if (!(signal && signal.aborted)) showEnded();
    return null;
  }
}

async function api(method, path, body, signal) {
  const response = await request(method, path, body, signal);
  const data = response ? await response.json().catch(() => ({})) : {};
  if (signal && signal.aborted) return { ok: false, status: 0, aborted: true, data: {} };
  if (!response) return { ok: false, status: 0, data: { error: "the desk does not answer" } };
  return { ok: response.ok, status: response.status, data };
}

// A download goes through the same request (a link could not send the session).
async function download(path, name) {
  const response = await request("GET", path);
  if (!response) return;
  if (!response.ok) return say((await response.json().catch(() => ({}))).error || "The download failed.", true);
  saveBlob(await response.blob(), name);
}

// The key of the address the desk printed, exchanged once for the session and
// taken out of the address and the history at once.
async function takeKey() {
  const key = new URLSearchParams(location.hash.slice(1)).get("key");
  if (!key) return;
  history.replaceState(null, "", location.pathname);
  const { ok, data } = await api("POST", "/api/session", { key });
  if (ok) localStorage.setItem(SESSION_KEY, data.session);
  else say(data.error, true);
}

// A question in a dialog: resolves to { yes, no, name } (neither: closed with Escape).
// focusNo: the answer that does nothing is the default.
// suggestions: the id of a datalist offered in the name's field.
// Several runs may ask at once (a series on each of several ports): one
// dialog at a time, each after the one before it is closed.
let asking = Promise.resolve();
function ask(question) {
  const answered = asking.then(() => showQuestion(question));
  asking = answered.catch(() => {});
  return answered;
}

function showQuestion({ title, lines = [], text = "", askName = false, name = "", yes = "OK", no = "Cancel", focusNo = false, suggestions = "" }) {
  const dialog = $("ask-dialog");
  $("ask-title").textContent = title;
  const body = $("ask-body");
  body.replaceChildren();
  if (text) body.append(element("p", { textContent: text }));
  if (lines.length) body.append(element("ul", {}, ...lines.map((l) => element("li", { textContent: l }))));
  $("ask-name-row").hidden = !askName;
  $("ask-name").value = name;
  if (suggestions) $("ask-name").setAttribute("list", suggestions);
  else $("ask-name").removeAttribute("list");
  $("ask-yes").textContent = yes;
  $("ask-no").textContent = no;
  dialog.returnValue = "";
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => resolve({ yes: dialog.returnValue === "yes", no: dialog.returnValue === "no", name: $("ask-name").value.trim() }), { once: true });
    dialog.showModal();
    // A list longer than the dialog scrolls: the keyboard reaches it too.
    for (const list of body.querySelectorAll("ul")) if (list.scrollHeight > list.clientHeight) list.tabIndex = 0;
    (askName ? $("ask-name") : focusNo ? $("ask-no") : $("ask-yes")).focus();
  });
}

function showView(view) {
  for (const tab of document.querySelectorAll(".view-tab")) tab.setAttribute("aria-pressed", String(tab.dataset.view === view));
  for (const section of document.querySelectorAll(".view")) section.hidden = section.id !== "view-" + view;
  if (view === "files") loadFiles();
  if (view === "report") loadReport();
  if (view === "runs") loadRuns();
  if (view === "ports") loadPorts();
  if (view === "radio") loadRadio();
  if (view === "fleet") {
    $("fleet-master").textContent = state.file || "none (open one in Files)";
    refreshPort().then((now) => { if (now) showFleetPorts(now.ports, state.port); });
  }
}

// ---- Files

async function loadFiles() {
  const { ok, data } = await api("GET", "/api/files");
  if (!ok) return say(data.error || "The files could not be listed.", true);
  $("folder-name").textContent = data.folder;
  const rows = data.files.map((f) => {
    const actions = element("td");
    if (f.kind === "personality" && !f.problem) {
      actions.append(element("button", { type: "button", textContent: "Open", onclick: () => openFile(f.name) }), " ");
    }
    actions.append(element("button", { type: "button", textContent: "Duplicate", onclick: () => duplicate(f.name) }), " ");
    actions.append(element("button", { type: "button", textContent: "Download", onclick: () => download("/api/download?name=" + encodeURIComponent(f.name), f.name) }));
    for (const control of actions.querySelectorAll("button, a")) control.setAttribute("aria-label", control.textContent + " " + f.name);
    return element("tr", {},
      element("td", { textContent: f.name }), element("td", { textContent: f.kind }),
      element("td", { textContent: f.problem ? f.problem : f.band }), element("td", { textContent: f.date || "" }),
      element("td", { textContent: f.text || "" }), actions);
  });
  $("file-table").tBodies[0].replaceChildren(...rows);
}

// Another folder, typed or one used before; the form of the file open in
// this folder is closed (its changes asked about first).
async function openAnotherFolder() {
  const { ok, data } = await api("GET", "/api/folders");
  if (!ok) return say(data.error, true);
  const used = data.used.filter((folder) => folder !== data.folder);
  $("folders-used").replaceChildren(...used.map((folder) => element("option", { value: folder })));
  const answer = await ask({ title: "Open another folder", askName: true, name: used[0] || data.folder, yes: "Open",
    suggestions: "folders-used", lines: used.length ? ["Used before: " + used.join(", ")] : [] });
  if (!answer.yes || !(await leaveChanges())) return;
  const opened = await api("POST", "/api/folder", { path: answer.name });
  if (!opened.ok) return say(opened.data.error, true);
  closeForm();
  say("The desk serves " + opened.data.folder + "." + (opened.data.not_remembered ? " It is not remembered: " + opened.data.not_remembered : ""));
  loadFiles();
}

function closeForm() {
  state.file = null;
  state.version = "";
  state.original = {};
  state.values = {};
  state.undo = [];
  state.redo = [];
  $("personality-form").replaceChildren();
  $("form-name").textContent = "No personality open";
  for (const id of ["save", "save-as"]) $(id).disabled = true;
  updateMarkers();
}

async function leaveChanges() {
  if (!hasChanges()) return true;
  const answer = await ask({ title: "Discard the changes?", text: state.file + " has changes that are not saved.", yes: "Discard", no: "Keep editing" });
  return answer.yes;
}

async function openFile(name, dropChanges = false) {
  if (!dropChanges && !(await leaveChanges())) return;
  const { ok, data } = await api("GET", "/api/open?name=" + encodeURIComponent(name));
  if (!ok) return say(data.error, true);
  showForm(data);
}

async function newFile() {
  if (!(await leaveChanges())) return;
  const answer = await ask({ title: "New personality from the template", askName: true, name: "NEW.PER", yes: "Make it" });
  if (!answer.yes) return;
  const { ok, data } = await api("POST", "/api/new", { name: answer.name });
  if (!ok) return say(data.error, true);
  say("Made " + answer.name + " from the template.");
  showForm(data);
}

async function duplicate(name) {
  const answer = await ask({ title: "Duplicate " + name, askName: true, name: "COPY-" + name, yes: "Duplicate" });
  if (!answer.yes) return;
  const { ok, data } = await api("POST", "/api/duplicate", { file: name, save_as: answer.name });
  say(ok ? "Copied " + name + " to " + answer.name + "." : data.error, !ok);
  loadFiles();
}

function base64Of(buffer) {
  let text = "";
  const bytes = new Uint8Array(buffer);
  for (let i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
  return btoa(text);
}

async function upload(file) {
  const content = base64Of(await file.arrayBuffer());
  let reply = await api("POST", "/api/upload", { name: file.name, content_base64: content });
  if (reply.ok && reply.data.exists) {
    const answer = await ask({ title: "Replace " + file.name + "?", text: reply.data.question, yes: "Replace" });
    if (!answer.yes) return say(file.name + " was not uploaded.");
    reply = await api("POST", "/api/upload", { name: file.name, content_base64: content, overwrite: true });
  }
  say(reply.ok ? "Uploaded " + file.name + "." : reply.data.error, !reply.ok);
  loadFiles();
}

// ---- The personality form

// quietly: loaded again where it is shown, the view and the focus kept.
function showForm(data, quietly = false) {
  const focused = document.activeElement && document.activeElement.dataset ? document.activeElement.dataset.name : undefined;
  state.file = data.name;
  state.version = data.version;
  state.original = {};
  state.undo = [];
  state.redo = [];
  for (const field of data.fields) state.original[field.name] = field.value;
  const form = $("personality-form");
  drawSheet(form, data, { change, values: () => state.values, request: () => ({ file: state.file, changes: changes() }), api, say });
  state.values = { ...state.original };
  $("form-name").textContent = state.file;
  for (const id of ["save", "save-as"]) $(id).disabled = false;
  if (!quietly) showView("form");
  showChecks({ invalid: [], problems: data.problems });
  updateMarkers();
  showUnused(state.values);
  const first = quietly ? focused && inputOf(focused) : inputs()[0];
  if (first) first.focus();
}

const follower = fileFollower({
  form: {
    file: () => state.file,
    version: () => state.version,
    hasChanges,
    changes,
    reload: (data) => showForm(data, true),
    // The file as it is now, the form's own changes over it, their undo kept.
    keep: (data, mine) => {
      const { undo, redo } = state;
      showForm(data, true);
      Object.assign(state, { undo, redo });
      setValues(Object.entries(mine));
    },
  },
  desk: {
    versionOf: (name) => api("GET", "/api/version?name=" + encodeURIComponent(name)),
    open: (name) => api("GET", "/api/open?name=" + encodeURIComponent(name)),
  },
  ask, say,
});

// Why a save or a program did not go on once the file was found changed on disk.
function changedOnDiskSaid(found, notDone) {
  const changed = notDone + changedOnDiskWords(state.file);
  if (found === FOUND.reloaded) return changed + ": the form shows it as it is now.";
  if (found === FOUND.kept) return changed + ": the form shows it as it is now with your changes over it; look them over first.";
  return changed + ".";
}

// The sheet's controls in the order of the keyboard.
function inputs() {
  return Array.from($("personality-form").querySelectorAll("input[data-name], select[data-name]")).filter((c) => !c.hidden && !c.disabled);
}
function inputOf(name) { return $(fieldId(name)); }

function hasChanges() {
  return state.file !== null && Object.keys(state.values).some((n) => state.values[n] !== state.original[n]);
}

// A value typed in the focused field and not yet put in (Enter, or leaving
// the field, puts it in): a change of the form too.
function typedNotPutIn() {
  const control = document.activeElement;
  if (state.file === null || !control || !control.dataset || !control.dataset.name) return false;
  return changesOf(control).some(([name, value]) => value !== state.values[name]);
}

function changes() {
  const changed = {};
  for (const name of Object.keys(state.values)) if (state.values[name] !== state.original[name]) changed[name] = state.values[name];
  return changed;
}

function updateMarkers() {
  for (const row of document.querySelectorAll(".field")) {
    const names = (row.dataset.names || row.dataset.name).split(" ");
    row.classList.toggle("changed", names.some((n) => state.values[n] !== state.original[n]));
  }
  $("changed-marker").hidden = !hasChanges();
  document.title = (hasChanges() ? "* " : "") + (state.file || "") + " - Radio desk";
  $("undo").disabled = state.undo.length === 0;
  $("redo").disabled = state.redo.length === 0;
}

function showChecks(result) {
  const marks = new Map();  // each row's words, kinds, fixes and the controls it marks invalid
  const overall = [];
  const mark = (name, text, kind, fix) => {
    const input = inputOf(name);
    if (!input) return overall.push(name + ": " + text);
    const row = input.closest(".field");
    const m = marks.get(row) || { texts: [], kinds: new Set(), fixes: [], invalid: new Set() };
    marks.set(row, m);
    if (!m.kinds.has("invalid")) {
      m.texts.push(text);
      m.kinds.add(kind);
      if (fix !== undefined) m.fixes.push([name, fix]);
    }
    if (kind !== "warned") m.invalid.add(input);
  };
  for (const p of result.invalid) mark(p.name, p.problem, "invalid");
  for (const p of result.problems) mark(p.name, p.problem, p.refused ? "refused" : "warned", p.fix);
  const none = { texts: [], kinds: new Set(), fixes: [], invalid: new Set() };
  for (const row of document.querySelectorAll(".field")) {
    const m = marks.get(row) || none;
    for (const kind of ["invalid", "refused", "warned"]) row.classList.toggle(kind, m.kinds.has(kind));
    for (const control of row.querySelectorAll("[data-name]")) {
      if (m.invalid.has(control)) control.setAttribute("aria-invalid", "true");
      else control.removeAttribute("aria-invalid");
    }
    // Words said already stay as they are, and so does the keyboard on their fix.
    const message = row.querySelector(".message");
    const said = JSON.stringify([m.texts, m.fixes]);
    if (message.dataset.said === said) continue;
    message.dataset.said = said;
    // What the radio would hold, put in with one click.
    message.replaceChildren(m.texts.join(" "), ...m.fixes.flatMap(([name, fix]) =>
      [" ", element("button", { type: "button", className: "fix", textContent: "Use " + fix, onclick: () => useFix(name, fix) })]));
  }
  const refusals = result.problems.filter((p) => p.refused).length;
  $("form-summary").textContent = overall.join(" ") + (refusals ? " radioprog would refuse this personality as it stands." : "");
}

// pending: [[NAME, VALUE], ...] typed but not yet put in, checked with the changes.
async function check(pending = []) {
  const number = ++state.checkNumber;
  const { ok, data } = await api("POST", "/api/check", { file: state.file, changes: { ...changes(), ...Object.fromEntries(pending) } });
  if (number !== state.checkNumber) return null;
  if (!ok) {
    say(data.error, true);
    return null;
  }
  showChecks(data);
  return data;
}

// pairs: [[NAME, VALUE], ...], put together.
function setValues(pairs) {
  for (const [name, value] of pairs) state.values[name] = value;
  showValues(state.values, pairs.map(([name]) => name));
  showUnused(state.values);
  updateMarkers();
  return check();
}

// pairs: [[NAME, VALUE], ...] put in as one step of undo, each {name, before, after}.
function change(pairs) {
  const changed = pairs.filter(([name, value]) => value !== state.values[name]);
  if (!changed.length) return null;
  state.undo.push(changed.map(([name, after]) => ({ name, before: state.values[name], after })));
  state.redo = [];
  return setValues(changed);
}

const commit = (input) => change(changesOf(input));

function useFix(name, fix) {
  change([[name, fix]]);
  inputOf(name).focus();
}

// A field is checked while it is typed in, once the typing pauses.
const TYPING_PAUSE_MS = 300;
let typingPause = 0;
function onFormInput(event) {
  const control = event.target;
  if (!control.dataset || !control.dataset.name || control.tagName !== "INPUT" || control.type === "checkbox") return;
  clearTimeout(typingPause);
  typingPause = setTimeout(() => check(changesOf(control)), TYPING_PAUSE_MS);
}

function step(from, to, key) {
  const active = document.activeElement;
  if (active && active.dataset && active.dataset.name) commit(active);
  const change = from.pop();
  if (!change) return;
  to.push(change);
  setValues(change.map((c) => [c.name, c[key]]));
  const shown = inputs().find((c) => change.some((ch) => ch.name === c.dataset.name));
  if (shown) shown.focus();
  say((key === "before" ? "Undone: " : "Redone: ") + Array.from(new Set(change.map((c) => wordsOf(c.name)))).join(", ") + ".");
}
const undo = () => step(state.undo, state.redo, "before");
const redo = () => step(state.redo, state.undo, "after");

async function save(saveAs) {
  const active = document.activeElement;
  if (active && active.dataset && active.dataset.name) commit(active);
  const found = await follower.check({ asking: true });
  if (found !== FOUND.same) return say(changedOnDiskSaid(found, "Not saved: "), true);
  const result = await check();
  if (!result) return;
  if (result.invalid.length) return say("Correct the fields marked first: " + result.invalid[0].name + ".", true);
  let target = state.file;
  if (saveAs) {
    const answer = await ask({ title: "Save " + state.file + " as", askName: true, name: state.file, yes: "Save" });
    if (!answer.yes) return;
    target = answer.name;
  } else {
    if (!result.differences.length) return say("Nothing changed; " + state.file + " is as it was.");
    const answer = await ask({ title: "Save these changes to " + state.file + "?", lines: result.differences, yes: "Save" });
    if (!answer.yes) return say("Not saved.");
  }
  await storeChanges(target);
}

// The form's changes saved into the target; true when they were.
async function storeChanges(target) {
  const body = { file: state.file, changes: changes(), save_as: target, version: state.version };
  let reply = await api("POST", "/api/save", body);
  if (reply.status === 409 && reply.data.changed_since) {
    // Another tab or program saved the file since this form was loaded: its
    // change is not hidden, and not saved over before the form has shown it.
    say(changedOnDiskSaid(await follower.refused(), "Not saved: "), true);
    return false;
  }
  if (reply.ok && reply.data.exists) {
    const answer = await ask({ title: "Replace " + target + "?", text: reply.data.question, yes: "Replace", no: "Keep it" });
    if (!answer.yes) {
      say(target + " was left as it was.");
      return false;
    }
    reply = await api("POST", "/api/save", { ...body, overwrite: true });
  }
  if (!reply.ok) {
    say(reply.data.error, true);
    return false;
  }
  state.file = target;
  state.version = reply.data.version;
  state.original = { ...state.values };
  state.undo = [];
  state.redo = [];
  $("form-name").textContent = target;
  updateMarkers();
  say("Saved " + target + (reply.data.differences && reply.data.differences.length ? ": " + reply.data.differences.join("; ") : ", nothing changed") + ".");
  return true;
}

// Program (one radio or a series) acts on the open document: the radio is
// written from the file, so changes the form holds are saved first, when
// the technician says so, or nothing runs. True when the file on disk is
// what the form shows.
async function openFileSaved() {
  if (!needOpenFile()) return false;
  const found = await follower.check({ asking: true });
  if (found !== FOUND.same) {
    say(changedOnDiskSaid(found, "Not programmed: "), true);
    return false;
  }
  if (hasChanges()) {
    const active = document.activeElement;
    if (active && active.dataset && active.dataset.name) commit(active);
    const result = await check();
    if (!result) return false;
    if (result.invalid.length) {
      say("Correct the fields marked first: " + result.invalid[0].name + ".", true);
      return false;
    }
    const count = result.differences.length;
    const changed = count === 1 ? "1 change" : count + " changes";
    const answer = await ask({ title: state.file + " has " + changed + " not saved", text: "The radio is written from the file: save them first.",
      lines: result.differences, yes: (count === 1 ? "Save this " : "Save these ") + changed + " and program", no: "Cancel", focusNo: true });
    if (!answer.yes) {
      say("Not programmed: " + state.file + " has " + changed + " not saved.");
      return false;
    }
    return storeChanges(state.file);
  }
  return true;
}

function onFormKey(event) {
  const input = event.target;
  if (!input.dataset || !input.dataset.name || event.altKey || event.ctrlKey || event.metaKey) return;
  const inGrid = gridTarget(input, event.key);
  if (inGrid) {
    event.preventDefault();
    if (event.key === "Enter") commit(input);
    inGrid.focus();
  } else if (event.key === "Enter") {
    event.preventDefault();
    commit(input);
    const all = inputs();
    const next = all[all.indexOf(input) + 1];
    if (next) next.focus();
  }
}

// ---- Radio and Fleet

const SIMULATED = "simulated";
const SIMULATED_WORDS = "the simulated radio (no real radio)";
// The port chosen in this desk's pages (this origin's alone): a tab opened
// again keeps it; the desk started afresh has another origin and its default.
const PORT_KEY = "radiodesk-port";

function portWords(device) {
  return device === SIMULATED ? SIMULATED_WORDS : device;
}

// The port picker's answer: the port in use (the page's choice, else the
// desk's default), the device the list names it by, whether it is there, and
// the desk's next step when it is none or is not there.
async function portNow() {
  const { ok, data } = await api("GET", portsAsked());
  if (!ok) return { ok, error: data.error };
  if (!state.portChosen) state.port = data.in_use.listed_as || data.in_use.device;
  return { ok, ports: data.ports, listedAs: data.in_use.listed_as, missing: data.in_use.missing, nextStep: nextStepSaid(data.in_use) };
}

// The page's own choice is asked about by name: another tab may have made the desk remember another.
function portsAsked() {
  return "/api/ports" + (state.portChosen ? "?port=" + encodeURIComponent(state.port) : "");
}

// The desk's next step as a sentence: a capital (not in the device's own name) and a full stop.
function nextStepSaid(inUse) {
  const words = inUse.next_step;
  if (!words) return "";
  return (inUse.device && words.startsWith(inUse.device) ? words : words[0].toUpperCase() + words.slice(1)) + ".";
}

// Every view's line of the port in use, and the Radio view's list.
function showPort(now) {
  const line = state.port ? "Port: " + portWords(state.port) + (now.missing ? " (missing)" : "") : "Port: none chosen";
  for (const id of ["radio-port-now", "fleet-port-now"]) {
    $(id).textContent = line;
    $(id).nextElementSibling.textContent = now.nextStep || "";
  }
  const select = $("radio-port");
  const options = [element("option", { value: SIMULATED, textContent: SIMULATED_WORDS })];
  for (const port of now.ports || []) options.push(element("option", { value: port.path, textContent: port.line }));
  const listed = now.listedAs || state.port;  // a link is listed by its device
  if (listed && !options.some((o) => o.value === listed)) options.push(element("option", { value: listed, textContent: listed + (now.missing ? " (missing)" : "") }));
  if (!state.port) options.unshift(element("option", { value: "", textContent: "none chosen" }));
  select.replaceChildren(...options);
  select.value = listed;
}

async function refreshPort() {
  const now = await portNow();
  if (!now.ok) return say(now.error, true);
  showPort(now);
  return now;
}

async function loadRadio() {
  $("radio-file").textContent = state.file || "none (open one in Files)";
  refreshPort();
  const settings = await api("GET", "/api/settings");
  if (settings.ok) $("radio-ask").checked = settings.data.ask_before_writing;
  loadBackups();
}

// Whether the desk asks before a write, remembered by the desk.
async function chooseAsking() {
  const asks = $("radio-ask").checked;
  const { ok, data } = await api("POST", "/api/settings", { ask_before_writing: asks });
  if (!ok) return say(data.error, true);
  say(asks ? "The desk asks before each write." : "The desk writes without asking first.");
}

async function loadBackups() {
  const { ok, data } = await api("GET", "/api/radio/backups");
  if (!ok) return;
  $("backup-folder").textContent = data.folder ? "Kept in " + data.folder : "This desk has no log folder to keep backups in.";
  $("backup-list").replaceChildren(...data.backups.map((name) => element("li", {}, name + " ",
    element("button", { type: "button", textContent: "Program it back", onclick: () => radioOrder("program_backup", name) }))));
}

// The dialogs of the run's questions, by the question's kind; the answer
// that aborts a write is the default of a hardware question. A box that
// waits has none: the run's list shows it and its outcome says it, so the
// page acknowledges it at once.
const QUESTION_DIALOGS = {
  any_key: (q) => ({ dialog: null, yes: "Enter", no: "Enter" }),
  alternate_reference_oscillator: (q) => ({ dialog: { title: "Is the alternate reference oscillator installed in this radio?", lines: q.lines, yes: "Yes", no: "No", focusNo: true }, yes: "Y", no: "N" }),
  prescaler: (q) => ({ dialog: { title: "Has the prescaler been modified?", lines: q.lines, yes: "Yes", no: "No", focusNo: true }, yes: "Y", no: "N" }),
  overwrite: (q) => ({ dialog: { title: "The file exists. Replace it with what the radio holds?", lines: q.lines, yes: "Replace", no: "Keep the file", focusNo: true }, yes: "Y", no: "N" }),
  write: (q) => ({ dialog: { title: q.text, text: q.listed.length ? q.headline : "", lines: q.listed.length ? q.listed : q.lines, yes: "Write", no: "Cancel", focusNo: true }, yes: "Y", no: "N" }),
  next_radio: (q) => ({ dialog: { title: "Connect the next radio, then press Continue.", lines: q.lines, yes: "Continue", no: "End the series" }, yes: "Enter", no: "Esc" }),
};

// The dialog of a question the run waits at; resolves to the key the run is given.
async function answerOf(question) {
  const lines = question.second_line ? [question.second_line] : [];
  const chosen = (QUESTION_DIALOGS[question.asks] || QUESTION_DIALOGS.any_key)({ text: question.text, lines, listed: question.listed || [], headline: question.headline });
  if (!chosen.dialog) return chosen.yes;
  const answer = await ask(chosen.dialog);
  return answer.yes ? chosen.yes : chosen.no;
}

// The run's one bar in the Radio and Fleet views.
function showProgress(event) {
  const { percent, words } = progressAfter(state.progress, event);
  for (const bar of ["radio-progress", "fleet-progress"]) $(bar).value = percent;
  $("radio-left").textContent = words;
  $("fleet-left").textContent = words;
}

function showEvent(event) {
  if (event.kind === "box") $("radio-events").append(element("li", { textContent: event.text + (event.second_line ? " " + event.second_line : "") }));
  if (event.kind === "progress") showProgress(event);
  if (event.kind === "radio") {
    $("fleet-table").tBodies[0].append(radioRow(event));
    state.progress = freshProgress();
    $("fleet-count").textContent = radioUnderWay(event);
  }
  if (event.kind === "outcome") {
    const marked = markedOutcome(event);
    const radios = $("fleet-table").tBodies[0].rows.length;
    if (radios) $("fleet-count").textContent = radiosDone(radios);
    $("radio-outcome").textContent = marked;
    const atEnd = progressAtEnd(state.progress, event);
    if (atEnd) for (const id of ["radio-left", "fleet-left"]) $(id).textContent = atEnd;
    offerBackup(event.backup);
    $("radio-outcome").classList.toggle("bad", event.status !== 0);
    $("fleet-outcome").textContent = marked;
    $("radio-report").textContent = event.report;
  }
}

// A write that ended part-way: the backup taken before it, to program back
// (the run asks before it writes, as every write does).
function offerBackup(backup) {
  $("radio-offer").hidden = !backup;
  if (!backup) return;
  const taken = /^backup-\d{8}-(\d\d)(\d\d)(\d\d)/.exec(backup);
  const button = $("radio-backup-back");
  button.textContent = "Program the backup taken at " + (taken ? taken.slice(1).join(":") : backup) + " back";
  button.onclick = () => radioOrder("program_backup", backup);
}

// The Stop buttons act on the run followed, while it goes on.
function showRunning(port) {
  state.running = port;
  for (const id of ["radio-stop", "fleet-stop"]) $(id).disabled = port === null;
}

async function stopRun() {
  if (state.running === null) return;
  const { ok, data } = await api("POST", "/api/radio/stop", { port: state.running });
  say(ok ? "Stopping " + data.stopping + ": a write stops between two blocks." : data.error, !ok);
}

// Follows the run on that port to its end, answering its questions in dialogs.
async function followRun(port, after = 0) {
  showRunning(port);
  try {
    const outcome = await followEvents(port, after);
    // A run may have saved the open file (a program's stamp, a read into it).
    await follower.check({ quietly: true });
    return outcome;
  } finally {
    showRunning(null);
  }
}

// Each event is shown by `show` (the Fleet view's other ports show theirs in
// their own panels); every run is followed through the page's one request.
async function followEvents(port, after, show = showEvent) {
  const outcome = await followRunEvents(port, after, show);
  if (outcome) loadBackups();
  return outcome;
}

function clearRun() {
  offerBackup(null);
  state.progress = freshProgress();
  $("fleet-progress").value = 0;
  $("fleet-left").textContent = "";
  $("fleet-count").textContent = "1";
  $("radio-events").replaceChildren();
  $("radio-outcome").textContent = "";
  $("radio-report").textContent = "";
  $("radio-progress").value = 0;
  $("radio-left").textContent = "";
}

// A refusal that names a field of the form: the field is shown, highlighted.
function showRefusedField(data) {
  const input = data.field && inputOf(data.field);
  if (!input) return;
  showView("form");
  const row = input.closest(".field");
  row.classList.add("refused");
  const message = row.querySelector(".message");
  message.textContent = data.error;
  delete message.dataset.said;  // the next check says its own words again
  input.setAttribute("aria-invalid", "true");
  input.focus();
}

// started: called once the desk has taken the run (the Fleet view's other ports then start theirs).
async function radioOrder(operation, file, started = () => {}) {
  // Only on the port in use, and only when it is there: never on another in its place.
  const now = await refreshPort();
  if (!now) return;
  const port = state.port;
  clearRun();
  if (now.nextStep) {
    $("radio-outcome").textContent = now.nextStep + " Nothing was run.";
    $("fleet-outcome").textContent = now.nextStep + " Nothing was run.";
    return say(now.nextStep + " Nothing was run.", true);
  }
  if (operation === "fleet") $("fleet-table").tBodies[0].replaceChildren();
  const body = { operation, port, backup: $("radio-backup").checked };
  if (file) body.file = file;
  const { ok, data } = await api("POST", "/api/radio", body);
  if (!ok) {
    $("radio-outcome").textContent = data.error;
    $("fleet-outcome").textContent = data.error;
    say(data.error, true);
    return showRefusedField(data);
  }
  say("Running on " + portWords(port) + "." + (data.note ? " " + data.note + "." : ""));
  started();
  sayOutcome(await followRun(port));
}

function sayOutcome(outcome) {
  if (outcome) say(outcome.line || "The run ended.", outcome.status !== 0);
}

function needOpenFile() {
  if (state.file) return true;
  say("Open a personality in Files first.", true);
  return false;
}

async function readInto() {
  const answer = await ask({ title: "Read the radio into", askName: true, name: state.file || "READ.PER", yes: "Read" });
  if (answer.yes) radioOrder("read", answer.name);
}

async function programImage() {
  const { ok, data } = await api("GET", "/api/files");
  const images = ok ? data.files.filter((f) => f.kind === "image" && !f.problem).map((f) => f.name) : [];
  const answer = await ask({ title: "Program from an image", lines: images.length ? ["Images here: " + images.join(", ")] : ["No image in the folder."], askName: true, name: images[0] || "", yes: "Program" });
  if (answer.yes) radioOrder("program_image", answer.name);
}

// What runs now, for a page opened while the desk ran: each port's run in
// progress followed (its progress, the question it waits at), else the last
// run's outcome with its time, as the last run's and not as news.
async function resumeRuns() {
  const { ok, data } = await api("GET", "/api/radio/runs");
  if (!ok) return;
  const going = data.runs.filter((run) => !run.ended);
  for (const run of going) {
    if (run.series && run.device !== state.port) {
      followOtherSeries(run.device);
      continue;
    }
    say(run.what + " goes on on " + run.port_words + " (started at " + clockOf(run.started_at) + ").");
    followRun(run.device).then(sayOutcome);
  }
  const last = data.runs.filter((run) => run.ended).sort((a, b) => b.run - a.run)[0];
  if (going.length || !last) return;
  $("radio-outcome").textContent = "The last run, ended at " + clockOf(last.ended_at) + ": " + last.what + " on " +
    last.port_words + ": " + (last.outcome.line || (last.outcome.status === 0 ? "done" : "failed"));
  $("radio-outcome").classList.toggle("bad", last.outcome.status !== 0);
}

// "2027-01-03T09:12:30+01:00" as the time of day the desk's machine gave.
function clockOf(time) {
  return time ? time.slice(11, 19) : "";
}

// ---- Report, run log, ports

async function loadReport() {
  if (!state.file) {
    $("report-text").textContent = "Open a personality in Files to see its report.";
    return;
  }
  $("report-name").textContent = state.file + (hasChanges() ? " (with the changes not saved yet)" : "");
  const { ok, data } = await api("POST", "/api/report", { file: state.file, changes: changes() });
  $("report-text").textContent = ok ? data.report : data.error;
}

function runQuery() {
  const query = new URLSearchParams();
  for (const [key, id] of [["tool", "run-tool"], ["outcome", "run-outcome"], ["day", "run-day"]]) if ($(id).value) query.set(key, $(id).value);
  return query.toString();
}

// A log time as a person reads it: "2027-01-03 13:20:07 +00:00", which
// breaks between its parts in a narrow column.
const logTime = (time) => (typeof time === "string" ? time.replace("T", " ").replace(/(Z|[+-]\d\d:\d\d)$/, " $1") : time);

// The newest runs first, a page at a time; older ones on request.
async function loadRuns(older) {
  const query = new URLSearchParams(runQuery());
  if (older) query.set("before", $("run-older").dataset.before);
  const { ok, data } = await api("GET", "/api/runs?" + query);
  if (!ok) return say(data.error, true);
  $("run-log-path").textContent = data.path ? "From " + data.path + (data.unreadable ? " (" + data.unreadable + " lines could not be read)" : "") : "This desk has no run log.";
  const status = (r) => (typeof r.status === "number" ? r.status + " " + r.status_name : "");
  const rows = data.rows.map((r) => element("tr", {},
    ...[logTime(r.time), r.operation + " (" + r.tool + ")", r.port_said, r.file, r.outcome_said, status(r)]
      .map((v) => element("td", { textContent: v === undefined || v === null ? "" : String(v) }))));
  if (older) $("run-table").tBodies[0].append(...rows);
  else $("run-table").tBodies[0].replaceChildren(...rows);
  $("run-older").hidden = data.more === null;
  $("run-older").dataset.before = data.more === null ? "" : String(data.more);
}

async function loadPorts() {
  const { ok, data } = await api("GET", portsAsked());
  if (!ok) return say(data.error, true);
  if (!state.portChosen) state.port = data.in_use.listed_as || data.in_use.device;
  const list = $("port-list");
  list.replaceChildren(element("legend", { textContent: "The port the desk uses" }));
  if (!data.ports.length) list.append(element("p", { textContent: "No serial device was found." }));
  const choices = [...data.ports, { path: SIMULATED, line: SIMULATED_WORDS }];
  const listed = data.in_use.listed_as || state.port;
  choices.forEach((port, index) => {
    const id = "port-" + index;
    const radio = element("input", { type: "radio", name: "port", id, value: port.path, checked: port.path === listed });
    radio.addEventListener("change", () => choosePort(port.path));
    list.append(element("div", {}, radio, " ", element("label", { htmlFor: id, className: "port-line", textContent: port.path === SIMULATED ? port.line : portLabel(port, listed) })));
  });
  const notes = data.notes.map((n) => "Note: " + n);
  if (data.in_use.missing) notes.unshift(nextStepSaid(data.in_use));
  $("port-notes").replaceChildren(...notes.map((n) => element("li", { textContent: n })));
}

// One choice for every view, shown at once; remembered for the next start.
async function choosePort(path) {
  state.port = path;
  state.portChosen = true;
  localStorage.setItem(PORT_KEY, path);
  refreshPort();
  const { ok, data } = await api("POST", "/api/port", { path });
  say(ok ? "The desk will use " + portWords(path) + "." : data.error, !ok);
}

async function quit() {
  const { ok, data } = await api("GET", "/api/radio/runs");
  const going = ok ? data.runs.filter((r) => !r.ended) : [];
  if (going.length) {
    const answer = await ask({ title: "Quit while a run goes on?", lines: going.map((r) => r.what + " on " + r.port_words),
      text: "The run stops: a question it waits at is answered No, a write under way stops between two blocks and the radio must then be programmed again.", yes: "Quit", no: "Keep running", focusNo: true });
    if (!answer.yes) return;
  } else if (hasChanges()) {
    const answer = await ask({ title: "Quit with changes not saved?", text: state.file + " has changes that are not saved: they are lost.", yes: "Quit", no: "Keep editing", focusNo: true });
    if (!answer.yes) return;
  }
  const ended = await api("POST", "/api/quit", {});
  showEnded(ended.ok ? ended.data.stopped || [] : []);
}

// The desk may end from its terminal (Ctrl-C): the page says so.
function watchDesk() {
  const timer = setInterval(async () => {
    if (state.ended) return clearInterval(timer);
    // No answer is said by request itself; another desk's answer means this one ended.
    const response = await request("GET", "/api/status");
    if (response && !response.ok) showEnded();
  }, 5000);
}

const showKeysHelp = () => ask({ title: "Keys", lines: keysHelpLines(), yes: "OK", no: "Close" });

// Alt+Shift and the view's place in the bar: its button.
function onViewKey(event) {
  const place = event.altKey && event.shiftKey && !event.ctrlKey && /^Digit[1-9]$/.test(event.code) ? Number(event.code.slice(5)) : 0;
  const tab = place && document.querySelectorAll(".view-tab")[place - 1];
  if (!tab) return false;
  event.preventDefault();
  showView(tab.dataset.view);
  tab.focus();
  return true;
}

function onKey(event) {
  if ($("ask-dialog").open || onViewKey(event) || !(event.ctrlKey || event.metaKey) || $("view-form").hidden) return;
  const key = event.key.toLowerCase();
  if (key === "z" && !event.shiftKey) { event.preventDefault(); undo(); }
  if ((key === "z" && event.shiftKey) || key === "y") { event.preventDefault(); redo(); }
  if (key === "s") { event.preventDefault(); save(event.shiftKey); }
}

async function start() {
  await takeKey();
  document.querySelectorAll(".view-tab").forEach((tab, index) => {
    tab.addEventListener("click", () => showView(tab.dataset.view));
    tab.setAttribute("aria-keyshortcuts", "Alt+Shift+" + (index + 1));
  });
  $("new-file").addEventListener("click", newFile);
  $("refresh-files").addEventListener("click", loadFiles);
  $("other-folder").addEventListener("click", openAnotherFolder);
  $("upload-input").addEventListener("change", (event) => {
    if (event.target.files.length) upload(event.target.files[0]);
    event.target.value = "";
  });
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
  $("save").addEventListener("click", () => save(false));
  $("save-as").addEventListener("click", () => save(true));
  $("print").addEventListener("click", () => window.print());
  $("refresh-ports").addEventListener("click", loadPorts);
  $("radio-port").addEventListener("change", (event) => choosePort(event.target.value));
  $("quit").addEventListener("click", quit);
  $("keys-help").addEventListener("click", showKeysHelp);
  for (const id of ["radio-stop", "fleet-stop"]) $(id).addEventListener("click", stopRun);
  $("radio-identify").addEventListener("click", () => radioOrder("identify"));
  $("radio-read").addEventListener("click", readInto);
  $("radio-program").addEventListener("click", async () => { if (await openFileSaved()) radioOrder("program", state.file); });
  $("radio-compare").addEventListener("click", () => { if (needOpenFile()) radioOrder("compare", state.file); });
  $("radio-image").addEventListener("click", programImage);
  $("fleet-start").addEventListener("click", async () => {
    if (!(await openFileSaved())) return;
    const file = state.file;
    radioOrder("fleet", file, () => startOtherSeries(file, $("radio-backup").checked));
  });
  for (const id of ["run-tool", "run-outcome", "run-day"]) $(id).addEventListener("change", () => loadRuns(false));
  $("run-older").addEventListener("click", () => loadRuns(true));
  $("run-csv").addEventListener("click", () => { const query = runQuery(); download("/api/runs.csv" + (query ? "?" + query : ""), "radio-log.csv"); });
  $("radio-ask").addEventListener("change", chooseAsking);
  const form = $("personality-form");
  form.addEventListener("keydown", onFormKey);
  form.addEventListener("input", onFormInput);
  form.addEventListener("change", (event) => {
    clearTimeout(typingPause);
    if (event.target.dataset.name) commit(event.target);
  });
  form.addEventListener("submit", (event) => event.preventDefault());
  document.addEventListener("keydown", onKey);
  // Held whenever the form has changes, also once the desk seems ended: the
  // technician may still copy them out of the form.
  window.addEventListener("beforeunload", (event) => { if (hasChanges() || typedNotPutIn()) event.preventDefault(); });
  // Back at the window: the open file may have changed meanwhile.
  const fileMayHaveChanged = () => { if (!state.ended && !$("ask-dialog").open && !document.hidden) follower.check(); };
  window.addEventListener("focus", fileMayHaveChanged);
  document.addEventListener("visibilitychange", fileMayHaveChanged);
  initRunEvents({ api, answerOf, say });
  initFleet({ api, followEvents, portWords });
  watchDesk();
  showView("files");
  state.port = localStorage.getItem(PORT_KEY) || "";
  state.portChosen = Boolean(state.port);
  refreshPort();
  resumeRuns();
}

start();
