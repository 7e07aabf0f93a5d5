// The two channels as CSV in the cloning tools' columns: an export of the
// sheet as it stands, and an import of the rows chosen for each channel,
// which the desk reads and the sheet puts in as one step of undo (nothing is
// saved until Save). A CSV the radio cannot take is refused with its row and
// column named, and the sheet is left as it was.
import { element, saveBlob } from "./dom.js";

const rowsOf = (one, two) => one.value.trim() + "," + two.value.trim();

// form: { change, request() → {file, changes}, api, say }.
export function channelCsvBox(form) {
  const rowInput = (id, value) => element("input", { id, value, inputMode: "numeric", autocomplete: "off", size: 4 });
  const one = rowInput("csv-row-1", "1");
  const two = rowInput("csv-row-2", "2");
  const chooser = element("input", { type: "file", id: "csv-import", className: "visually-hidden", accept: ".csv,text/csv" });
  const said = element("p", { id: "csv-said", className: "message" });
  said.setAttribute("role", "status");

  async function exportChannels() {
    const { ok, data } = await form.api("POST", "/api/channels-csv", form.request());
    if (!ok) return form.say(data.error, true);
    saveBlob(new Blob([data.csv], { type: "text/csv" }), data.name);
    form.say("The two channels went out as " + data.name + ".");
  }

  async function importChannels(file) {
    const body = { ...form.request(), csv_name: file.name, csv: await file.text(), rows: rowsOf(one, two) };
    const { ok, data } = await form.api("POST", "/api/channels-csv/import", body);
    const refusal = ok ? data.refused : data.error;
    said.classList.toggle("bad", Boolean(refusal));
    if (refusal) {
      said.textContent = "Not imported: " + refusal;
      return form.say("Nothing was imported from " + file.name + ".", true);
    }
    const pairs = Object.entries(data.changes);
    form.change(pairs);
    said.textContent = pairs.length ? "Imported from " + file.name + " (rows " + rowsOf(one, two) + "); Undo takes it back."
      : file.name + " holds the channels as they are.";
  }

  chooser.addEventListener("change", () => {
    if (chooser.files.length) importChannels(chooser.files[0]);
    chooser.value = "";
  });
  return element("fieldset", { className: "channel-csv" }, element("legend", { textContent: "Channels as CSV" }),
    element("div", { className: "actions" },
      element("button", { type: "button", textContent: "Export the channels as CSV", onclick: exportChannels })),
    element("div", { className: "actions" },
      element("label", { htmlFor: one.id, textContent: "Channel 1 from row" }), one,
      element("label", { htmlFor: two.id, textContent: "Channel 2 from row" }), two,
      chooser, element("label", { className: "button", htmlFor: chooser.id, textContent: "Import from a CSV file…" })),
    element("p", { className: "hint", textContent: "An empty row keeps its channel. The tone tables, Type 47 decoding and the flags stay the sheet's." }),
    said);
}
