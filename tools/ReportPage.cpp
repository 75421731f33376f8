/*
 * Produces a self-contained statistics page and writes it out through an OutputTree. When opened,
 * the page's script reads the globals xml and playerName, which it expects stats.js to have set,
 * then parses the XML text and builds tables from sessions down to levels and their hidden-object
 * scenes. The C++ side handles no statistics: it returns fixed text and chooses where that goes.
 * FolderBesideData is separate path arithmetic that does not touch the disk.
 */
#include "tools/ReportPage.h"

#include "tools/OutputTree.h"

// The raw string needs its "page" delimiter, because the script contains a closing parenthesis
// followed by a quote, which would end a plain one. Attribute names double as column headings and
// must match the XML letter for letter, "avarageFps" included; a mismatch only leaves an empty
// cell. A leading byte order mark is stripped before the root element is wrapped around the text.
// A scene row has five cells of its own, and its object list spans the other 9 - 5 = 4 columns, so
// levelColumns must stay longer than five.
std::string ReportPageHtml()
{
    // stats.xml is a run of session elements, not one document: the page gives them a root.
    // Every value goes in as text, never as markup: names are the players' own.
    return R"page(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Stone Village: play statistics</title>
<style>
body { font-family: sans-serif; margin: 2em; background: #f4efe4; color: #332a1e; }
h2 { margin-top: 1.5em; font-size: 1.1em; }
table { border-collapse: collapse; margin: 0.5em 0 1em 0; }
th, td { border: 1px solid #b8a88a; padding: 0.2em 0.6em; text-align: left; }
th { background: #e2d6bd; }
.scene td { background: #fbf8f1; font-size: 0.9em; }
#message { color: #8a2a1a; }
</style>
<script src="stats.js" charset="utf-8"></script>
</head>
<body>
<h1>Play statistics</h1>
<p id="player"></p>
<p id="message"></p>
<div id="sessions"></div>
<script>
(function () {
  var message = document.getElementById("message");
  if (typeof xml !== "string") {
    message.textContent = "No statistics yet: stats.js is missing.";
    return;
  }
  if (typeof playerName === "string" && playerName !== "")
    document.getElementById("player").textContent = "Player: " + playerName;
  var text = "<stats>" + xml.replace(/^\uFEFF/, "") + "</stats>";
  var doc = new DOMParser().parseFromString(text, "application/xml");
  if (doc.getElementsByTagName("parsererror").length > 0) {
    message.textContent = "The statistics file could not be read (a run may have ended early).";
    return;
  }
  function cell(row, value, header) {
    var c = document.createElement(header ? "th" : "td");
    c.textContent = value === null ? "" : value;
    row.appendChild(c);
  }
  function table(parent, columns) {
    var t = document.createElement("table");
    var head = t.insertRow();
    columns.forEach(function (c) { cell(head, c, true); });
    parent.appendChild(t);
    return t;
  }
  var levelColumns = ["player", "levelName", "exitReason", "loadingTime", "avarageFps", "gameplayTime",
                      "dragUsedPercent", "numberOfStrikes", "avarageStrikeTime"];
  var sessions = doc.documentElement.getElementsByTagName("session");
  var out = document.getElementById("sessions");
  if (sessions.length === 0)
    message.textContent = "No sessions recorded.";
  for (var i = 0; i < sessions.length; ++i) {
    var s = sessions[i];
    var title = document.createElement("h2");
    title.textContent = "Session " + (i + 1) + " (" + s.getAttribute("id") + ")";
    out.appendChild(title);
    var machine = table(out, ["cpuMhz", "memMb", "videoAdapter", "videoMemMb", "loadingTime"]);
    var row = machine.insertRow();
    ["cpuMhz", "memMb", "videoAdapter", "videoMemMb", "loadingTime"].forEach(function (a) {
      cell(row, s.getAttribute(a));
    });
    var levels = s.getElementsByTagName("level");
    if (levels.length === 0)
      continue;
    var list = table(out, levelColumns);
    for (var j = 0; j < levels.length; ++j) {
      var level = levels[j];
      var r = list.insertRow();
      levelColumns.forEach(function (a) { cell(r, level.getAttribute(a)); });
      var scenes = level.getElementsByTagName("hiddenObjects");
      for (var k = 0; k < scenes.length; ++k) {
        var scene = scenes[k];
        var found = scene.getElementsByTagName("object");
        var names = [];
        for (var n = 0; n < found.length; ++n)
          names.push(found[n].getAttribute("name") + " " + found[n].getAttribute("searchTime") + " s" +
                     (found[n].getAttribute("hintUsed") === "true" ? " (hint)" : ""));
        var sr = list.insertRow();
        sr.className = "scene";
        cell(sr, "");
        cell(sr, "hidden objects");
        cell(sr, scene.getAttribute("exitReason"));
        cell(sr, scene.getAttribute("playTime") + " s");
        cell(sr, scene.getAttribute("usedHints") + " hints");
        var c = document.createElement("td");
        c.colSpan = levelColumns.length - 5;
        c.textContent = names.join(", ");
        sr.appendChild(c);
      }
    }
  }
})();
</script>
</body>
</html>
)page";
}

// Gives the folder that contains the data folder, working on the path's text alone. A bare
// relative name such as "data" gives an empty path.
std::filesystem::path FolderBesideData(const std::filesystem::path& data)
{
    // A trailing separator leaves the path without a filename, so "game/data/" is first cut to
    // "game/data". Without this step the next line would return the data folder itself instead of
    // "game".
    const std::filesystem::path folder = data.has_filename() ? data : data.parent_path();
    return folder.parent_path();
}

void WriteReportPage(OutputTree& gameFolder)
{
    // The page loads stats.js by a relative name, so the browser looks for it in this same html
    // folder.
    gameFolder.Write("html/index.html", ReportPageHtml());
}
