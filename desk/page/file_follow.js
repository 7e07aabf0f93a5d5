// The form follows its file on disk: when another tab, a command-line tool
// or a run has changed it since the form was loaded, a form with no change of
// its own is loaded again; one with changes asks first, and its default, Keep
// mine, loses nothing: the form takes the file as it is now with the
// technician's changes over it, and nothing is saved until Save says what it
// changes. The desk is asked for the file's version when the window comes
// back, after each run and before a save or a program: never on a timer.

export const changedOnDiskWords = (name) => name + " changed on disk since you opened it";

// What a check found: the form shows the file as it is on disk; it was
// loaded again; it kept its changes over the file as it is now; the
// question was closed (the form as it was, the next save refused).
export const FOUND = { same: "same", reloaded: "reloaded", kept: "kept", undecided: "undecided" };

// form: { file(), version(), hasChanges(), changes(), reload(data), keep(data, changes) };
// desk: { versionOf(name), open(name) }, each resolving to the api's { ok, data };
// ask and say: the page's own.
export function fileFollower({ form, desk, ask, say }) {
  let checking = null;
  let declined = "";  // the version whose question was closed: not asked again on focus

  // The file as it is on disk now, taken into the form as `found` says.
  async function takeIn(name, found, mine) {
    const { ok, data } = await desk.open(name);
    if (!ok) {
      say(data.error, true);
      return FOUND.undecided;
    }
    if (found === FOUND.kept) form.keep(data, mine);
    else form.reload(data);
    return found;
  }

  // The question of a form with changes whose file changed on disk.
  async function choose(name) {
    const answer = await ask({
      title: changedOnDiskWords(name),
      text: "Reload shows the file as it is now and drops your changes here. Keep mine shows the file as it is now " +
        "with your changes over it; nothing is saved until you save.",
      yes: "Reload", no: "Keep mine", focusNo: true,
    });
    if (answer.yes) return takeIn(name, FOUND.reloaded);
    if (answer.no) return takeIn(name, FOUND.kept, form.changes());
    return FOUND.undecided;
  }

  async function checkNow({ asking, quietly }) {
    const name = form.file();
    if (!name) return FOUND.same;
    const { ok, data } = await desk.versionOf(name);
    if (!ok) {
      say(data.error, true);
      return FOUND.same;
    }
    if (name !== form.file() || data.version === form.version()) return FOUND.same;
    if (!form.hasChanges()) {
      const found = await takeIn(name, FOUND.reloaded);
      if (found === FOUND.reloaded && !quietly) say(changedOnDiskWords(name) + ": the form shows it as it is now.");
      return found;
    }
    if (!asking && data.version === declined) return FOUND.undecided;
    const found = await choose(name);
    declined = found === FOUND.undecided ? data.version : "";
    return found;
  }

  return {
    // asking: ask again even when the question was closed for this version
    // (before a save or a program); quietly: a reload is not said (after the
    // desk's own run saved the file).
    check({ asking = false, quietly = false } = {}) {
      if (!checking) checking = checkNow({ asking, quietly }).finally(() => { checking = null; });
      return checking;
    },
    // A save refused as based on a version the file no longer has: the same
    // question, asked at once.
    refused() {
      return choose(form.file());
    },
  };
}
