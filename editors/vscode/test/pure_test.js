// The extension's decisions that need no editor: the program it starts,
// the pair of a document, the command lines; and the package it was packed
// into (when given): the manifest's languages, encoding and commands, the
// grammar, and the bundled client.
//
// usage: node pure_test.js [EXTENSION.vsix]
'use strict';
const assert = require('assert');
const cp = require('child_process');
const path = require('path');
const pairing = require('../src/pair');

// The program.
const exists = (set) => (p) => set.includes(p);
const cases = [
  ['/opt/st', '/ext', 'linux', [], '/opt/st'],
  ['', '/ext', 'linux', ['/ext/bin/scenario-tool'], '/ext/bin/scenario-tool'],
  ['  ', '/ext', 'linux', [], 'scenario-tool'],
  ['', 'C:\\ext', 'win32', [path.join('C:\\ext', 'bin', 'scenario-tool.exe')], path.join('C:\\ext', 'bin', 'scenario-tool.exe')],
];
for (const [setting, ext, platform, present, expected] of cases)
  assert.strictEqual(pairing.serverPath(setting, ext, platform, exists(present)), expected, JSON.stringify(setting));

// The pair, as the server pairs documents.
const folder = {
  '/d': ['A_linea.txt', 'A_12-.txt', 'A_7-.txt', 'B_3-.txt', 'notes.txt'],
  '/e': ['X_1-.txt'],
};
const list = (f) => folder[f] || [];
const pairs = [
  ['/d/A_12-.txt', [], { line: '/d/A_linea.txt', train: '/d/A_12-.txt' }],
  // A line description: the train document named for it that is open, else
  // the first on the disk.
  ['/d/A_linea.txt', ['/d/A_7-.txt'], { line: '/d/A_linea.txt', train: '/d/A_7-.txt' }],
  ['/d/A_linea.txt', [], { line: '/d/A_linea.txt', train: '/d/A_12-.txt' }],
  // A train document whose line description has another name: the one open
  // in its folder.
  ['/d/B_3-.txt', ['/d/A_linea.txt'], { line: '/d/A_linea.txt', train: '/d/B_3-.txt' }],
  ['/d/B_3-.txt', [], null],
  ['/e/X_1-.txt', ['/d/A_linea.txt'], null],
  ['/d/notes.txt', [], null],
];
for (const [file, open, expected] of pairs)
  assert.deepStrictEqual(pairing.pairOf(file, open, list), expected, file);

// The command lines.
const pair = { line: '/d/A_linea.txt', train: '/d/A_12-.txt' };
assert.deepStrictEqual(pairing.commandArguments('check', pair), ['check', '--line', '/d/A_linea.txt', '--train', '/d/A_12-.txt']);
assert.deepStrictEqual(pairing.commandArguments('compile', pair).slice(-2), ['--out', path.join('/d', 'package')]);
assert.deepStrictEqual(pairing.commandArguments('view', pair).slice(0, 4), ['view', path.join('/d', 'package'), '-o', path.join('/d', 'package', 'view.html')]);
assert.deepStrictEqual(pairing.serverSettings((k, d) => (k === 'maxDiagnostics' ? 5 : d)),
  { inlayHints: true, maxDiagnostics: 5, loneRouteLength: 1000000 });

// The grammar: the scopes of a station line, by a small reading of its
// patterns (first match wins, as the editor's tokenizer does for these).
const grammar = require('../syntaxes/scenario.tmLanguage.json');
const section = new RegExp(grammar.repository.section.match);
assert.ok(section.test('[stazioni]') && !section.test('stazione,  50'));
const record = grammar.repository.record;
const keyword = new RegExp(record.begin).exec('stazione,      50, 12, 0, VALMORA');
assert.strictEqual(keyword[1], 'stazione');
assert.strictEqual(new RegExp(record.begin).exec('ripetizione segnali 4 codici,    0')[1], 'ripetizione segnali 4 codici');
const scopeOf = (text) => record.patterns.find((p) => new RegExp('^(?:' + p.match + ')$').test(text)).name;
assert.strictEqual(scopeOf('10350'), 'constant.numeric.integer.scenario');
assert.strictEqual(scopeOf('(CASTAGNETO)'), 'string.quoted.other.scenario');
assert.strictEqual(scopeOf('SAN DALMIO'), 'string.unquoted.name.scenario');

// The packed extension.
const vsix = process.argv[2];
if (vsix && !require('fs').existsSync(vsix)) {
  console.log(`${vsix} is not packed (editors/vscode/pack.sh): its checks skipped`);
  process.exit(77);
}
if (vsix) {
  const read = (member) => cp.execFileSync('unzip', ['-p', vsix, member], { maxBuffer: 1 << 26 }).toString();
  const members = cp.execFileSync('unzip', ['-Z1', vsix]).toString().split('\n');
  for (const m of ['extension/package.json', 'extension/dist/extension.js', 'extension/syntaxes/scenario.tmLanguage.json', 'extension/language-configuration.json'])
    assert.ok(members.includes(m), m + ' is packed');
  assert.ok(!members.some((m) => m.startsWith('extension/node_modules/')), 'the client is bundled, not packed as modules');
  const manifest = JSON.parse(read('extension/package.json'));
  assert.deepStrictEqual(manifest.contributes.languages[0].filenamePatterns, ['*_linea.txt', '*-.txt']);
  assert.strictEqual(manifest.contributes.configurationDefaults['[scenario]']['files.encoding'], 'windows1252');
  assert.deepStrictEqual(manifest.contributes.commands.map((c) => c.command), ['scenario.check', 'scenario.compile', 'scenario.view']);
  const bundle = read('extension/dist/extension.js');
  assert.ok(bundle.includes('scenario.check') && /LanguageClient/.test(bundle), 'the client is in the bundle');
}
console.log('OK');
