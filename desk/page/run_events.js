// The page's one request for the events of every run it follows. A browser
// opens only a few connections to one desk: a request held for each port
// would take them all (a series on six ports or more), and the answers, Stop
// and every other request would wait behind them. Each run followed keeps
// its own cursor; one more followed restarts the request at once, and a
// question is answered in its dialog beside the loop, so that the other
// ports' events go on being shown meanwhile.

// After the desk refused to hold one more request (too many tabs wait), the
// next is asked after this pause, not at once.
const EVENTS_REFUSED_PAUSE_MS = 1000;

let desk = null;  // { api, answerOf, say }
const followers = new Set();  // each { port, cursor, show, ended }
let held = null;  // the AbortController of the request held now
let looping = false;

export function initRunEvents(hooks) {
  desk = hooks;
}

// Follows the run on that port from the cursor to its end, each event shown
// by `show`; resolves to the run's outcome (nothing when the desk refused).
export function followRunEvents(port, after, show) {
  return new Promise((ended) => {
    followers.add({ port, cursor: after, show, ended });
    if (held) held.abort();
    if (!looping) loop();
  });
}

async function loop() {
  looping = true;
  while (followers.size) {
    const asked = [...followers];
    held = new AbortController();
    // Held by the desk until one of these runs says something or ends (at most 25 s).
    const { ok, status, data, aborted } = await desk.api("POST", "/api/radio/events",
      { follow: asked.map((f) => ({ port: f.port, after: f.cursor })) }, held.signal);
    held = null;
    if (aborted) continue;
    if (status === 429) {
      desk.say(data.error, true);
      await new Promise((resolve) => setTimeout(resolve, EVENTS_REFUSED_PAUSE_MS));
      continue;
    }
    if (!ok) {
      desk.say(data.error, true);
      for (const follower of asked) end(follower);
      continue;
    }
    data.runs.forEach((run, index) => take(asked[index], run));
  }
  looping = false;
}

function take(follower, run) {
  if (run.error) {
    desk.say(run.error, true);
    return end(follower);
  }
  follower.cursor = run.next;
  for (const [index, event] of run.events.entries()) {
    follower.show(event);
    // The run waits at its last question only: one with events after it was
    // answered already (by this page before it was closed and opened again).
    if (event.kind === "question" && index === run.events.length - 1 && !run.ended) answer(follower.port, event);
  }
  if (run.ended) end(follower, run.outcome);
}

async function answer(port, question) {
  const key = await desk.answerOf(question);
  await desk.api("POST", "/api/radio/answer", { port, question: question.id, key });
}

function end(follower, outcome) {
  followers.delete(follower);
  follower.ended(outcome);
}
