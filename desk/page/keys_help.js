// The desk's keys, as the Keys help lists them.
const VIEW_KEY_HINT = "Alt+Shift+1 to 7";

export const KEYS = [
  ["Arrow keys", "move from cell to cell in the channel grid and the tone tables (Left and Right at the edge of a text)"],
  ["Enter", "puts the value in and goes to the next row"],
  ["A letter, Alt+Down", "chooses in a choice (the squelch, a step, the band), or opens its list"],
  ["Tab, Shift+Tab", "the next or the previous control"],
  ["Ctrl+Z", "undo"],
  ["Ctrl+Y or Ctrl+Shift+Z", "redo"],
  ["Ctrl+S", "save, after the list of changes"],
  ["Ctrl+Shift+S", "save as"],
  [VIEW_KEY_HINT, "the views: Files, Personality, Report, Radio, Fleet, Run log, Ports"],
];

export const keysHelpLines = () => KEYS.map(([keys, what]) => keys + ": " + what);
