// Saves live under SDL's preference folder (/libsdl); it is kept in the browser's IndexedDB.
// The folder is loaded before main runs, and written back after every save (a save ends with
// the rename of its temporary file over the old one).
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

  var syncing = false, again = false;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('bitcave: saved data could not be stored: ' + err);
      syncing = false;
      if (again) { again = false; persist(); }
    });
  }
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var r = rename.apply(FS, arguments);
    if (String(to).indexOf(root + '/') === 0) persist();
    return r;
  };
});
