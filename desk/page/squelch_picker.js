// One squelch picker per direction of a channel: None, a standard tone, any
// other tone typed in Hz, a digital code or an inverted one, from the desk's
// list (the sheet's "squelch_choices"). It sets two fields, the squelch type
// and its value, as the file holds them: a tone in tenths of Hz, a code as
// the radio's code number.
import { element } from "./dom.js";

const OTHER_TONE = "other";
const TONE_TYPE = "2";

const pairOf = (type, value) => type + ":" + value;

export function squelchPicker({ typeId, valueId, typeName, valueName, choices }) {
  const select = element("select", { id: typeId });
  const groups = new Map();
  for (const choice of choices) {
    const option = element("option", { value: pairOf(choice.type, choice.value), textContent: choice.label });
    if (!choice.group) {
      select.append(option);
      continue;
    }
    if (!groups.has(choice.group)) {
      const group = element("optgroup", { label: choice.group });
      groups.set(choice.group, group);
      select.append(group);
    }
    groups.get(choice.group).append(option);
  }
  const tones = groups.get("Tone");
  if (tones) tones.prepend(element("option", { value: OTHER_TONE, textContent: "Other tone (type it in Hz)" }));
  select.dataset.name = typeName;
  select.dataset.kind = "squelch";
  select.dataset.pair = valueName;
  const other = element("input", { id: valueId, spellcheck: false, autocomplete: "off", inputMode: "decimal" });
  other.dataset.name = valueName;
  other.dataset.kind = "squelch_value";
  other.dataset.pair = typeName;
  other.setAttribute("aria-label", "Other tone in Hz");
  // Another tone is typed next: its box shows and takes the keyboard.
  select.addEventListener("change", () => {
    other.hidden = select.value !== OTHER_TONE;
    if (!other.hidden && !other.value) other.focus();
  });
  return { select, other };
}

// The file's pair on the picker: a standard choice, another tone in Hz, or the
// pair as the file holds it when the radio has no such choice.
export function showSquelch(select, other, type, value) {
  const wanted = pairOf(type, value);
  if (Array.from(select.options).some((o) => o.value === wanted)) {
    select.value = wanted;
  } else if (type === TONE_TYPE) {
    select.value = OTHER_TONE;
    other.value = String(Number(value) / 10);
  } else {
    select.append(element("option", { value: wanted, textContent: "Type " + type + ", value " + value + " (as the file holds it)" }));
    select.value = wanted;
  }
  other.hidden = select.value !== OTHER_TONE;
}

// A tone typed in Hz as the file holds it, in tenths; anything else as typed,
// for the check to answer.
function tenthsOf(hzText) {
  const hz = Number(hzText.trim().replace(/\s*hz$/i, ""));
  return hzText.trim() !== "" && Number.isFinite(hz) ? String(Math.round(hz * 10)) : hzText;
}

// [[NAME, VALUE], ...] that the picker or its tone box stands for now.
export function squelchChanges(select, other) {
  const typeName = select.dataset.name;
  const valueName = select.dataset.pair;
  if (select.value === OTHER_TONE) return other.value.trim() === "" ? [] : [[typeName, TONE_TYPE], [valueName, tenthsOf(other.value)]];
  const [type, value] = select.value.split(":");
  return [[typeName, type], [valueName, value]];
}
