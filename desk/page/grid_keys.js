// The keyboard in the sheet's tables as in a spreadsheet: the arrow keys move
// from cell to cell (Left and Right out of a text box at its edge only),
// Enter to the cell below. Rows whose cell is not used are passed over.
const MOVES = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1], Enter: [1, 0] };

function usable(cell) {
  if (!cell) return null;
  return Array.from(cell.querySelectorAll("[data-name]")).find((c) => !c.hidden && !c.disabled) || null;
}

function atEdge(control, key) {
  if (control.tagName !== "INPUT" || control.type === "checkbox") return true;
  const end = control.value.length;
  if (control.selectionStart !== control.selectionEnd) return false;
  return key === "ArrowLeft" ? control.selectionStart === 0 : control.selectionEnd === end;
}

// The control the key moves to from this one, or null when it is not a move
// (the key does what it does in the control).
export function gridTarget(control, key) {
  const move = MOVES[key];
  const cell = control.closest(".sheet-table td");
  if (!move || !cell) return null;
  const [down, across] = move;
  if (across && !atEdge(control, key)) return null;
  if (across) {
    const row = cell.parentElement;
    return usable(row.cells[cell.cellIndex + across]) || null;
  }
  for (let row = cell.parentElement; (row = down > 0 ? row.nextElementSibling : row.previousElementSibling);) {
    const found = usable(row.cells[cell.cellIndex]);
    if (found) return found;
  }
  return null;
}
