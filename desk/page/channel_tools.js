// Copy, swap and clear of the sheet's two channels, each one step of undo:
// every setting of a channel, as the desk lists them (the sheet's "channels"
// and "empty_channel"); a channel's reserved bytes stay where they are.
import { element } from "./dom.js";

// change([[NAME, VALUE], ...]) puts the values in as one step; values() is the form's now.
export function channelTools(sheet, { change, values }) {
  const [one, two] = sheet.channels;
  const copy = (from, to) => to.map((name, i) => [name, values()[from[i]]]);
  const operations = [
    ["Copy channel 1 to 2", () => copy(one, two)],
    ["Copy channel 2 to 1", () => copy(two, one)],
    ["Swap the channels", () => [...copy(one, two), ...copy(two, one)]],
    ["Clear channel 1", () => one.map((name, i) => [name, sheet.empty_channel[i]])],
    ["Clear channel 2", () => two.map((name, i) => [name, sheet.empty_channel[i]])],
  ];
  const tools = element("div", { className: "actions channel-tools" },
    ...operations.map(([label, pairs]) => element("button", { type: "button", textContent: label, onclick: () => change(pairs()) })));
  tools.setAttribute("role", "group");
  tools.setAttribute("aria-label", "Channels");
  return tools;
}
