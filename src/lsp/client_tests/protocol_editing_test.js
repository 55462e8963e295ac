// Drives `scenario-tool lsp --stdio` (as the VS Code family's client starts
// it) with the protocol client library of those editors, for what authors
// meet while they type and what a client asks of a server: signature help at
// every column, the settings (initialization options and
// workspace/configuration), a partner changed on the disk, an edit past the
// end, errors in the server's own words, the document link, range
// formatting and the fix-all actions; then, over raw bytes, a truncated
// frame that must not swallow the requests after it.
//
// usage: node protocol_editing_test.js SCENARIO_TOOL
'use strict';
const assert = require('assert');
const cp = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const rpc = require('vscode-languageserver-protocol/node');

const tool = path.resolve(process.argv[2]);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'scenario-lsp-editing-'));
cp.execFileSync(tool, ['documents', '--out', work]);
const linePath = path.join(work, 'Borvasco_Lestrano_linea.txt');
const trainPath = path.join(work, 'Borvasco_Lestrano_40817-.txt');
const lineUri = 'file://' + linePath;
const trainUri = 'file://' + trainPath;
const lineText = fs.readFileSync(linePath, 'latin1');
const trainText = fs.readFileSync(trainPath, 'latin1');

// How long a sign from the server is waited for (protocol_test.sh sets it).
const signMs = 1000 * Number(process.env.SCENARIO_SIGN_SECONDS || 240);
function within(ms, promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`gave up waiting for ${what}: it did not come in ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function start() {
  const proc = cp.spawn(tool, ['lsp', '--stdio'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const conn = rpc.createProtocolConnection(
    new rpc.StreamMessageReader(proc.stdout), new rpc.StreamMessageWriter(proc.stdin));
  const exited = new Promise((resolve) => proc.on('exit', (code) => resolve(code)));
  return { proc, conn, exited };
}

async function editing() {
  const { conn, exited } = start();
  const published = new Map();
  const shown = [];
  let waiting = [];
  const wake = () => { waiting = waiting.filter((w) => !w()); };
  conn.onNotification(rpc.PublishDiagnosticsNotification.type, (p) => { published.set(p.uri, p); wake(); });
  conn.onNotification(rpc.ShowMessageNotification.type, (p) => { shown.push(p); wake(); });
  const until = (test, what) => within(signMs, new Promise((resolve) => {
    if (test()) return resolve();
    waiting.push(() => test() && (resolve(), true));
  }), what);
  // The editor's side of the server's requests.
  const registrations = [];
  conn.onRequest(rpc.RegistrationRequest.type, (p) => { registrations.push(...p.registrations); wake(); return null; });
  let settings = { maxDiagnostics: 1000 };
  conn.onRequest(rpc.ConfigurationRequest.type, (p) => {
    assert.deepStrictEqual(p.items, [{ section: 'scenario' }]);
    return [settings];
  });
  conn.listen();

  const init = await conn.sendRequest(rpc.InitializeRequest.type, {
    processId: process.pid, rootUri: null,
    initializationOptions: { inlayHints: false },
    capabilities: {
      workspace: { configuration: true, didChangeWatchedFiles: { dynamicRegistration: true } },
      window: { workDoneProgress: true },
    },
  });
  const caps = init.capabilities;
  assert.ok(caps.documentRangeFormattingProvider && caps.documentLinkProvider, 'range formatting and links');
  await conn.sendNotification(rpc.InitializedNotification.type, {});
  await until(() => registrations.some((r) => r.method === 'workspace/didChangeWatchedFiles'),
    'the request to watch the documents\' files');

  // The train document alone in the editor; its line description from the
  // disk.
  await conn.sendNotification(rpc.DidOpenTextDocumentNotification.type,
    { textDocument: { uri: trainUri, languageId: 'scenario', version: 1, text: trainText } });
  await until(() => published.has(trainUri) && published.has(lineUri), 'diagnostics on open');
  assert.deepStrictEqual(published.get(lineUri).diagnostics, []);

  // The line description changes on the disk: read again once the editor
  // says so.
  fs.writeFileSync(linePath, Buffer.from(lineText.replace('pendenza', 'pendenxa'), 'latin1'));
  published.delete(lineUri);
  await conn.sendNotification(rpc.DidChangeWatchedFilesNotification.type,
    { changes: [{ uri: lineUri, type: rpc.FileChangeType.Changed }] });
  await until(() => published.has(lineUri), 'diagnostics after the file changed');
  assert.ok(published.get(lineUri).diagnostics.some((d) => d.code === 'unknown-keyword'),
    'the changed line description is checked');
  fs.writeFileSync(linePath, Buffer.from(lineText, 'latin1'));

  // The document link to the line description.
  const links = await conn.sendRequest(rpc.DocumentLinkRequest.type, { textDocument: { uri: trainUri } });
  assert.strictEqual(links.length, 1);
  assert.strictEqual(links[0].target, lineUri);

  // Signature help at every column of a station line past its keyword,
  // right after each comma (its trigger character) included: the field
  // the last comma opened.
  const lines = trainText.split('\r\n');
  const row = lines.findIndex((l) => l.startsWith('stazione'));
  const station = lines[row];
  for (let column = station.indexOf(',') + 1; column <= station.length; ++column) {
    const help = await conn.sendRequest(rpc.SignatureHelpRequest.type, {
      textDocument: { uri: trainUri }, position: { line: row, character: column },
      context: { triggerKind: 2, triggerCharacter: ',', isRetrigger: false },
    });
    const commas = station.slice(0, column).split(',').length - 1;
    assert.strictEqual(help.activeParameter, commas - 1, `${station.slice(0, column)}|`);
  }

  // Inlay hints were turned off by the initialization options.
  const hints = await conn.sendRequest(rpc.InlayHintRequest.type, {
    textDocument: { uri: trainUri },
    range: { start: { line: 0, character: 0 }, end: { line: lines.length, character: 0 } },
  });
  assert.deepStrictEqual(hints, []);

  // Two stations off the 50 m raster: a fix each, and one for both.
  const off = lines.map((l, i) => [l, i]).filter(([l]) => l.startsWith('stazione')).slice(0, 2);
  let version = 2;
  for (const [l, i] of off) {
    // The position's last digit made a 7.
    const end = l.indexOf(',', l.search(/\d/));
    await conn.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
      textDocument: { uri: trainUri, version: version++ },
      contentChanges: [{ range: { start: { line: i, character: end - 1 }, end: { line: i, character: end } }, text: '7' }],
    });
  }
  await until(() => published.get(trainUri).version === version - 1, 'diagnostics after the edits');
  const actions = await conn.sendRequest(rpc.CodeActionRequest.type, {
    textDocument: { uri: trainUri },
    range: { start: { line: off[0][1], character: 0 }, end: { line: off[0][1], character: 0 } },
    context: { diagnostics: [] },
  });
  const all = actions.find((a) => /^Round all 2 positions off the 50 m raster/.test(a.title));
  assert.ok(all, 'a fix for every position off the raster: ' + actions.map((a) => a.title).join('; '));
  assert.strictEqual(all.edit.changes[trainUri].length, 2);

  // An edit past the last line is refused, and the editor told.
  await conn.sendNotification(rpc.DidChangeTextDocumentNotification.type, {
    textDocument: { uri: trainUri, version: version++ },
    contentChanges: [{ range: { start: { line: lines.length + 5, character: 0 }, end: { line: lines.length + 5, character: 0 } }, text: 'x' }],
  });
  await until(() => shown.some((m) => m.type === rpc.MessageType.Error), 'the message that the edit was refused');

  // Bad parameters are answered in the server's words, naming what is
  // missing.
  await assert.rejects(conn.sendRequest('textDocument/hover', { textDocument: { uri: trainUri } }),
    (e) => e.code === rpc.ErrorCodes.InvalidParams && /"position"/.test(e.message) && !/json/.test(e.message));
  await assert.rejects(conn.sendRequest('textDocument/hover', { textDocument: 5, position: { line: 0, character: 0 } }),
    (e) => e.code === rpc.ErrorCodes.InvalidParams && !/json|exception|at\(\)/.test(e.message));

  // Range formatting changes only the lines of the range.
  const messy = '[generale]\r\nvelocita,   0,    60\r\nvelocita,   5,    70\r\nvelocita,  1000,  100\r\n[fine]\r\n';
  const otherUri = 'file://' + path.join(work, 'Other_1-.txt');
  await conn.sendNotification(rpc.DidOpenTextDocumentNotification.type,
    { textDocument: { uri: otherUri, languageId: 'scenario', version: 1, text: messy } });
  const edits = await conn.sendRequest(rpc.DocumentRangeFormattingRequest.type, {
    textDocument: { uri: otherUri }, options: { tabSize: 2, insertSpaces: true },
    range: { start: { line: 2, character: 0 }, end: { line: 3, character: 0 } },
  });
  assert.deepStrictEqual(edits.map((e) => [e.range.start.line, e.newText]), [[2, 'velocita,     5,    70']]);

  // The settings the editor gives when asked: at most 5 diagnostics.
  settings = { maxDiagnostics: 5 };
  const garbageUri = 'file://' + path.join(work, 'Garbage_2-.txt');
  await conn.sendNotification(rpc.DidOpenTextDocumentNotification.type, {
    textDocument: { uri: garbageUri, languageId: 'scenario', version: 1, text: '[generale]\r\n' + 'nonsense, 1\r\n'.repeat(50) },
  });
  await until(() => published.has(garbageUri), 'diagnostics of the garbage document');
  assert.ok(published.get(garbageUri).diagnostics.length > 5);
  published.delete(garbageUri);
  await conn.sendNotification(rpc.DidChangeConfigurationNotification.type, { settings: null });
  await until(() => published.has(garbageUri), 'diagnostics after the settings changed');
  assert.strictEqual(published.get(garbageUri).diagnostics.length, 5);

  await conn.sendRequest(rpc.ShutdownRequest.type);
  await conn.sendNotification(rpc.ExitNotification.type);
  assert.strictEqual(await within(signMs, exited, 'the server\'s exit'), 0);
  conn.dispose();
}

// A frame whose body stops short of its Content-Length: the next
// message's headers end it, and every request after it is answered.
async function truncatedFrame() {
  const proc = cp.spawn(tool, ['lsp', '--stdio'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const reader = new rpc.StreamMessageReader(proc.stdout);
  const answers = [];
  let waiting = null;
  reader.listen((m) => { answers.push(m); if (waiting) waiting(); });
  const frame = (body) => `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`;
  const request = (id, method, params) => frame(JSON.stringify({ jsonrpc: '2.0', id, method, params }));
  const cut = JSON.stringify({ jsonrpc: '2.0', id: 99, method: 'shutdown' });
  proc.stdin.write(request(1, 'initialize', { processId: null, rootUri: null, capabilities: {} }) +
    `Content-Length: ${cut.length + 40}\r\n\r\n` + cut.slice(0, 20) +
    request(2, 'workspace/symbol', { query: 'x' }) + request(3, 'workspace/symbol', { query: 'y' }) +
    request(4, 'shutdown', null));
  await within(signMs, new Promise((resolve) => {
    waiting = () => answers.some((a) => a.id === 4) && resolve();
    waiting();
  }), 'the answers after a truncated frame');
  const ids = answers.map((a) => a.id);
  assert.deepStrictEqual(ids, [1, null, 2, 3, 4], JSON.stringify(answers));
  assert.strictEqual(answers[1].error.code, rpc.ErrorCodes.ParseError);
  proc.stdin.end();
}

Promise.resolve().then(editing).then(truncatedFrame).then(() => {
  fs.rmSync(work, { recursive: true, force: true });
  console.log('OK');
  process.exit(0);
}, (e) => {
  console.error(e);
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(1);
});
