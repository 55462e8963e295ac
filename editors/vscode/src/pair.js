// What the extension decides without the editor: which program serves it,
// which two documents make the pair of the one shown, and the command
// lines of check, compile and view. Kept apart from the editor's API so
// that a plain Node test can run it.
'use strict';
const path = require('path');

const lineSuffix = /_linea\.txt$/i;
const trainSuffix = /-\.txt$/i;

// The program: the setting when given; else the one the extension carries
// in bin/ (a package built for one system carries it); else the name,
// found on the PATH.
function serverPath(setting, extensionPath, platform, exists) {
  if (setting && setting.trim()) return setting.trim();
  const carried = path.join(extensionPath, 'bin', platform === 'win32' ? 'scenario-tool.exe' : 'scenario-tool');
  return exists(carried) ? carried : 'scenario-tool';
}

// The kind of a document by its name.
function kindOf(file) {
  if (lineSuffix.test(file)) return 'line';
  if (trainSuffix.test(file)) return 'train';
  return null;
}

// "X_40817-.txt" -> "X": the line's name a train document is named for.
function lineNameOfTrain(file) {
  const base = path.basename(file).replace(trainSuffix, '');
  const cut = base.lastIndexOf('_');
  return cut > 0 ? base.slice(0, cut) : null;
}

// The pair of `file`, as the server pairs documents: a train document with
// the line description named for it, else one open in the same folder; a
// line description with an open train document named for it, else one in
// its folder. `open` lists the paths the editor holds, `listFolder` the
// names in a folder. Returns { line, train } or null.
function pairOf(file, open, listFolder) {
  const kind = kindOf(file);
  if (!kind) return null;
  const folder = path.dirname(file);
  const sameFolder = (p) => path.dirname(p) === folder;
  const names = listFolder(folder).slice().sort();
  if (kind === 'train') {
    const name = lineNameOfTrain(file);
    const named = name && names.find((n) => n.toLowerCase() === (name + '_linea.txt').toLowerCase());
    if (named) return { line: path.join(folder, named), train: file };
    const held = open.find((p) => sameFolder(p) && kindOf(p) === 'line');
    return held ? { line: held, train: file } : null;
  }
  const name = path.basename(file).replace(lineSuffix, '');
  const namedFor = (p) => kindOf(p) === 'train' && lineNameOfTrain(p) !== null &&
    lineNameOfTrain(p).toLowerCase() === name.toLowerCase();
  const held = open.find((p) => sameFolder(p) && namedFor(p));
  if (held) return { line: file, train: held };
  const onDisk = names.find((n) => namedFor(path.join(folder, n)));
  return onDisk ? { line: file, train: path.join(folder, onDisk) } : null;
}

// The package's folder for a pair: "package" beside the documents.
function packageFolder(pair) {
  return path.join(path.dirname(pair.train), 'package');
}

// The arguments of `scenario-tool` for a command on a pair.
function commandArguments(command, pair) {
  const documents = ['--line', pair.line, '--train', pair.train];
  const out = packageFolder(pair);
  switch (command) {
    case 'check':
      return ['check', ...documents];
    case 'compile':
      return ['compile', ...documents, '--out', out];
    case 'view':
      return ['view', out, '-o', path.join(out, 'view.html'), ...documents];
    default:
      throw new Error('no command ' + command);
  }
}

// The server's settings, as the editor's configuration holds them.
function serverSettings(get) {
  return {
    inlayHints: get('inlayHints', true),
    maxDiagnostics: get('maxDiagnostics', 1000),
    loneRouteLength: get('loneRouteLength', 1000000),
  };
}

module.exports = { serverPath, kindOf, pairOf, packageFolder, commandArguments, serverSettings };
