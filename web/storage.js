// Saves live under SDL's preference folder (/libsdl); it is kept in the browser's IndexedDB.
// The folder is loaded before main runs, and written back after every save (a save ends with
// the rename of its temporary file over the old one) and when the page hides or goes away
// (page.js calls bitcaveFlushSaves).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var root = '/libsdl';
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  addRunDependency('bitcave-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('bitcave: saved data could not be read: ' + err);
    removeRunDependency('bitcave-saves');
  });

  // The store starts once the frame that saved has returned (a save renames more than once),
  // and never overlaps another; a failed store is tried again a little later.
  var syncing = false, pending = false, timer = null, failures = 0;
  function schedule(delay) {
    if (timer === null) timer = setTimeout(function () { timer = null; persist(); }, delay);
  }
  function persist() {
    if (syncing) { pending = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        console.warn('bitcave: saved data could not be stored (errno ' + err.errno + ')');
        if (++failures < 3) pending = true;
      } else {
        failures = 0;
      }
      if (pending) { pending = false; schedule(err ? 1000 : 0); }
    });
  }
  // Stores now if anything is waiting (a hidden or closing page may not run its timers).
  Module['bitcaveFlushSaves'] = function () {
    if (timer === null) return;
    clearTimeout(timer);
    timer = null;
    persist();
  };
  Module['bitcaveSavesIdle'] = function () { return !syncing && !pending && timer === null; };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var r = rename.apply(FS, arguments);
    if (String(to).indexOf(root + '/') === 0) schedule(0);
    return r;
  };
});
