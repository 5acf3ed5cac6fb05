// The game's data folder (preferences, the practice notebook, postcards, downloaded maps and rulesets) lives in
// the browser's IndexedDB, so it outlives the page. Before the game starts, the folder is mounted and filled from
// the browser's storage; the start waits for that. After each save the game asks for the folder to be copied
// back (Folders::FileCommitted), and a save made while a copy runs is copied once that one ends. Before the page
// leaves the game (to sign in), it waits for the copies: what the game saved just before must not be lost.
// The path is host/system/folders.h's WebData. The link needs -lidbfs.js.
(function () {
    var dataFolder = "/tarvik-data";
    var syncing = false;
    var again = false;
    var waiting = [];

    function copyBack() {
        syncing = true;
        again = false;
        FS.syncfs(false, function (error) {
            syncing = false;
            if (error) {
                console.warn("Tarvik: could not keep the saved files in the browser's storage (" + error + ")");
            }
            if (again) {
                copyBack();
                return;
            }
            var done = waiting;
            waiting = [];
            done.forEach(function (callback) { callback(); });
        });
    }

    // Calls back once every save made so far is in the browser's storage: at once when no copy runs.
    Module["tarvikWhenStored"] = function (callback) {
        if (syncing) {
            waiting.push(callback);
        } else {
            callback();
        }
    };

    Module["tarvikSyncData"] = function () {
        if (syncing) {
            again = true;
        } else {
            copyBack();
        }
    };

    Module["preRun"] = [].concat(Module["preRun"] || []);
    Module["preRun"].push(function () {
        FS.mkdirTree(dataFolder);
        FS.mount(IDBFS, {}, dataFolder);
        addRunDependency("tarvik-data-folder");
        FS.syncfs(true, function (error) {
            if (error) {
                // The game still runs; what it saves lasts as long as the page.
                console.warn("Tarvik: the saved files could not be loaded from the browser's storage (" + error + ")");
            }
            removeRunDependency("tarvik-data-folder");
        });
    });
})();
