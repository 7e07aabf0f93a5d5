// The personality as the technician's sheet: the header, the radio text, the
// channel grid, the tone tables, the options and the locked Advanced section,
// as the desk describes them (/api/open's "sheet"). Each control holds a
// field's value as the text form writes it; the form's code in desk.js reads
// and writes them through changesOf and showValues.
import { $, element } from "./dom.js";
import { channelCsvBox } from "./channel_csv.js";
import { channelTools } from "./channel_tools.js";
import { showSquelch, squelchChanges, squelchPicker } from "./squelch_picker.js";

export function fieldId(name) { return "field-" + name.replace(/[^A-Za-z0-9_]/g, "-"); }

let described = {};  // the sheet's fields by name, as the desk described them

// The text form's way of writing a text: quoted, every byte outside printable
// ASCII as \u00XX, which is how the desk wrote it.
function quoted(text) {
  const escaped = Array.from(text, (c) => {
    const code = c.charCodeAt(0);
    if (c === '"' || c === "\\") return "\\" + c;
    if (code < 0x20 || code >= 0x7f) return "\\u" + code.toString(16).toUpperCase().padStart(4, "0");
    return c;
  });
  return '"' + escaped.join("") + '"';
}

function unquoted(value) {
  try {
    return JSON.parse(value);
  } catch (error) {
    return value;  // not as the desk writes a text: shown as it is
  }
}

let squelchChoices = [];

function valueOf(control) {
  if (control.type === "checkbox") return control.checked ? "1" : "0";
  if (control.dataset.kind === "text") return quoted(control.value);
  return control.value;
}

const isSquelch = (control) => control.dataset.kind === "squelch" || control.dataset.kind === "squelch_value";

// A squelch picker and its tone box, from either.
function squelchPair(control) {
  const partner = $(fieldId(control.dataset.pair));
  return control.dataset.kind === "squelch" ? [control, partner] : [partner, control];
}

// [[NAME, VALUE], ...]: what the control stands for now, in the text form.
export function changesOf(control) {
  if (isSquelch(control)) return squelchChanges(...squelchPair(control));
  return [[control.dataset.name, valueOf(control)]];
}

// A field in the sheet's words: "Channel 2 Transmit squelch".
export function wordsOf(name) {
  const group = name.match(/^(channel|tone_table)\.(\d)\./);
  const label = described[name] ? described[name].label : name;
  if (!group) return label;
  return (group[1] === "channel" ? "Channel " : "Tone table ") + group[2] + " " + label;
}

// The named fields' controls show these values.
export function showValues(values, names) {
  for (const name of names) {
    const control = $(fieldId(name));
    if (!control || !control.dataset.name) continue;
    if (!isSquelch(control)) {
      showValue(control, values[name]);
      continue;
    }
    const [select, other] = squelchPair(control);
    showSquelch(select, other, values[select.dataset.name], values[select.dataset.pair]);
  }
}

function showLeft(control) {
  const left = control.parentElement && control.parentElement.querySelector(".left");
  if (!left) return;
  const count = Number(control.dataset.length) - control.value.length;
  left.textContent = count >= 0 ? count + " left" : -count + " too many";
  left.classList.toggle("over", count < 0);
}

function showValue(control, value) {
  if (control.type === "checkbox") control.checked = value !== "0";
  else if (control.dataset.kind === "text") control.value = unquoted(value);
  else if (control.tagName === "SELECT") chooseIn(control, value);
  else control.value = value;
  showLeft(control);
}

// A value the radio takes none of (a damaged file) is shown as it is, not lost.
function chooseIn(select, value) {
  if (!Array.from(select.options).some((o) => o.value === value)) {
    select.append(element("option", { value, textContent: value + " (not a value the radio takes)" }));
  }
  select.value = value;
}

// The fields that do nothing with the value of another: greyed, with why.
export function showUnused(values) {
  for (const [name, field] of Object.entries(described)) {
    if (!field.unused) continue;
    const control = $(fieldId(name));
    if (!control) continue;
    const unused = field.unused.values.includes(values[field.unused.when]);
    control.disabled = unused;
    control.closest(".field").classList.toggle("unused", unused);
    $(fieldId(name) + "-why").textContent = unused ? field.unused.why : "";
  }
}

function controlFor(name, field, value) {
  const id = fieldId(name);
  let control;
  if (field.kind === "choice") {
    control = element("select", { id }, ...field.choices.map((c) => element("option", { value: c.value, textContent: c.label })));
  } else if (field.kind === "flag") {
    control = element("input", { id, type: "checkbox" });
  } else {
    control = element("input", { id, spellcheck: false, autocomplete: "off" });
    if (field.kind === "frequency" || field.kind === "tone") control.inputMode = "decimal";
    if (field.length) control.dataset.length = field.length;
  }
  control.dataset.name = name;
  control.dataset.kind = field.kind;
  control.setAttribute("aria-describedby", [id + "-hint", id + "-why", id + "-message"].join(" "));
  showValue(control, value);
  return control;
}

// A field's cell or row: its control, what the radio takes, why it is not
// used, characters left, and the check's message.
function fieldBox(tag, name, value, { labelled = true, className = "field", compact = false } = {}) {
  const field = described[name];
  const id = fieldId(name);
  const box = element(tag, { className });
  box.dataset.name = name;
  if (field.kind === "shown") {
    box.className = "shown";  // not a field of the form's checks: nothing is typed here
    box.append(element("span", { className: "label", textContent: field.label + ": " }),
      element("output", { id, textContent: unquoted(value) || "none", title: field.about }));
    return box;
  }
  const control = controlFor(name, field, value);
  control.title = field.about;
  // Beside the options in full; in the header, the text and the tables read out and on hover.
  const hint = element("span", { className: tag === "td" || compact ? "hint visually-hidden" : "hint", id: id + "-hint", textContent: field.about });
  if (labelled) box.append(element("label", { htmlFor: id, textContent: field.label }));
  box.append(control);
  if (field.length) box.append(element("span", { className: "left", id: id + "-left" }));
  box.append(hint, element("span", { className: "why", id: id + "-why" }), element("span", { className: "message", id: id + "-message" }));
  showLeft(control);
  return box;
}

// A squelch cell: its picker, the box for another tone, and the check's words
// of either field.
function squelchCell(typeName, valueName, values) {
  const id = fieldId(typeName);
  const { select, other } = squelchPicker({ typeId: id, valueId: fieldId(valueName), typeName, valueName, choices: squelchChoices });
  const about = described[typeName].about + " " + described[valueName].about;
  select.title = about;
  for (const control of [select, other]) control.setAttribute("aria-describedby", [id + "-hint", id + "-message"].join(" "));
  showSquelch(select, other, values[typeName], values[valueName]);
  const cell = element("td", { className: "field cell squelch" }, select, other,
    element("span", { className: "hint visually-hidden", id: id + "-hint", textContent: about }),
    element("span", { className: "message", id: id + "-message" }));
  cell.dataset.name = typeName;
  cell.dataset.names = typeName + " " + valueName;
  return cell;
}

// Two columns side by side, a row per setting; each cell is named by its row
// and its column.
function twoColumnTable(caption, columns, rows, values, key) {
  const headers = columns.map((c, i) => element("th", { scope: "col", id: key + "-col-" + i, textContent: c }));
  const body = rows.map((row, r) => {
    const rowId = key + "-row-" + r;
    const cells = row.cells.map((name, i) => {
      const cell = row.values ? squelchCell(name, row.values[i], values)
        : fieldBox("td", name, values[name], { labelled: false, className: "field cell" });
      const control = cell.querySelector("[data-name]");
      if (control) control.setAttribute("aria-labelledby", rowId + " " + key + "-col-" + i);
      return cell;
    });
    return element("tr", {}, element("th", { scope: "row", id: rowId, textContent: row.label }), ...cells);
  });
  return element("table", { className: "sheet-table " + key },
    element("caption", { textContent: caption }),
    element("thead", {}, element("tr", {}, element("td"), ...headers)),
    element("tbody", {}, ...body));
}

function advancedSection(names, values) {
  const unlock = element("input", { type: "checkbox", id: "advanced-unlock" });
  const boxes = names.map((name) => fieldBox("div", name, values[name]));
  const lock = (locked) => {
    for (const box of boxes) for (const control of box.querySelectorAll("[data-name]")) control.readOnly = locked;
  };
  unlock.addEventListener("change", () => lock(!unlock.checked));
  lock(true);
  return element("details", { className: "advanced" },
    element("summary", { textContent: "Advanced: the bytes the radio keeps that no setting names" }),
    element("p", {}, unlock, " ", element("label", { htmlFor: "advanced-unlock", textContent: "Unlock them for editing" })),
    ...boxes);
}

// Draws the sheet of an opened personality into the form; form: the form's
// hooks (channel_tools.js, channel_csv.js).
export function drawSheet(formElement, data, form) {
  const sheet = data.sheet;
  described = sheet.fields;
  squelchChoices = sheet.squelch_choices;
  const values = {};
  for (const field of data.fields) values[field.name] = field.value;
  const header = element("div", { className: "sheet-header" }, ...sheet.header.map((n) => fieldBox("div", n, values[n], { compact: true })));
  const text = element("fieldset", { className: "radio-text" }, element("legend", { textContent: "Radio text" }),
    ...sheet.text.map((n) => fieldBox("div", n, values[n], { compact: true })));
  const grid = twoColumnTable("Channels", ["Channel 1", "Channel 2"], sheet.grid, values, "channel-grid");
  const tones = twoColumnTable("Type 47 tone tables", ["Tone table 1", "Tone table 2"], sheet.tones, values, "tone-grid");
  const options = element("fieldset", { className: "options" }, element("legend", { textContent: "Radio options" }),
    ...sheet.options.map((n) => fieldBox("div", n, values[n])));
  const channels = element("div", { className: "channels" }, grid, channelTools(sheet, form));
  formElement.replaceChildren(header, element("div", { className: "sheet-body" }, text, channels, element("div", { className: "sheet-side" }, tones, channelCsvBox(form), options)),
    advancedSection(sheet.advanced, values));
}
