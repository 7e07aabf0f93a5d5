// One bar for the whole of a run (a series: for each radio), as the Radio
// view and each of the Fleet view's panels show it: the backup read, the
// write and the verification on one bar with one time left at the line's own
// speed, the phase named beside it; and the run's outcome with a mark and
// words, not colour alone.

const DECLINED = 1;  // the status of a run the technician said no to
const PHASE_WORDS = { read: "Reading the radio", write: "Writing", verify: "Verifying" };

// The run's transfers so far: the one under way, the seconds spent before it.
export function freshProgress() {
  return { phase: null, before: 0, seconds: 0, reached: "" };
}

// The bar's share (0 to 100) and its words after a progress event: the
// transfers done, the one under way, and those to follow.
export function progressAfter(progress, event) {
  if (progress.phase !== event.phase) {
    progress.before += progress.seconds;
    progress.phase = event.phase;
  }
  progress.seconds = event.seconds;
  const current = event.seconds_left >= 0 ? event.seconds_left : 0;
  const left = Math.round(current + event.seconds_to_follow);
  const spent = progress.before + progress.seconds;
  progress.reached = PHASE_WORDS[event.phase] + ": " + event.done + " of " + event.total;
  return { percent: spent + left > 0 ? Math.round(100 * spent / (spent + left)) : 0, words: progress.reached + ", about " + left + " s left" };
}

// The words beside the bar once the run has ended: a run that failed part-way
// leaves no time left standing; "" where the last words stay.
export function progressAtEnd(progress, outcome) {
  return outcome.status !== 0 && progress.reached ? progress.reached + " when the run ended" : "";
}

// The outcome's line with its mark and word.
export function markedOutcome(outcome) {
  const line = outcome.line || (outcome.status === 0 ? "Done." : "Ended with status " + outcome.status + ".");
  return (outcome.status === 0 ? "\u2713 Done: " : outcome.status === DECLINED ? "\u2717 Not done: " : "\u2717 Failed: ") + line;
}

// A series' count: the radio under way (after a radio's event), then the radios done.
export const radioUnderWay = (radio) => (radio.number + 1) + " (" + radio.number + " done)";
export const radiosDone = (radios) => radios + " of " + radios + " done";
