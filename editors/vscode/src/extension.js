// The extension: starts `scenario-tool lsp` for the scenario documents
// through the editor's language client, and runs check, compile and view
// on the pair of the document shown.
'use strict';
const cp = require('child_process');
const fs = require('fs');
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');
const pairing = require('./pair');

let client = null;

function program(context) {
  const setting = vscode.workspace.getConfiguration('scenario').get('serverPath', '');
  return pairing.serverPath(setting, context.extensionPath, process.platform, fs.existsSync);
}

// The pair of the document shown, or null with a message.
function shownPair() {
  const editor = vscode.window.activeTextEditor;
  if (!editor || editor.document.uri.scheme !== 'file') {
    vscode.window.showErrorMessage('Open a line description or a train document first.');
    return null;
  }
  const open = vscode.workspace.textDocuments.filter((d) => d.uri.scheme === 'file').map((d) => d.uri.fsPath);
  const pair = pairing.pairOf(editor.document.uri.fsPath, open, (folder) => {
    try { return fs.readdirSync(folder); } catch { return []; }
  });
  if (!pair) vscode.window.showErrorMessage('No partner beside ' + editor.document.uri.fsPath + ': a train document "NAME_NUMBER-.txt" pairs with "NAME_linea.txt".');
  return pair;
}

// Runs the program on the pair, its output in the "Scenario" channel.
function run(context, output, command) {
  const pair = shownPair();
  if (!pair) return Promise.resolve(null);
  return vscode.workspace.saveAll(false).then(() => new Promise((resolve) => {
    const args = pairing.commandArguments(command, pair);
    const steps = command === 'view' ? [pairing.commandArguments('compile', pair), args] : [args];
    output.show(true);
    const next = (i) => {
      if (i === steps.length) return resolve(pair);
      output.appendLine('$ scenario-tool ' + steps[i].join(' '));
      cp.execFile(program(context), steps[i], (error, stdout, stderr) => {
        if (stdout) output.append(stdout);
        if (stderr) output.append(stderr);
        if (error) {
          output.appendLine('status ' + (error.code === undefined ? error.message : error.code));
          vscode.window.showErrorMessage('scenario-tool ' + command + ' failed: see the Scenario output.');
          return resolve(null);
        }
        next(i + 1);
      });
    };
    next(0);
  }));
}

function activate(context) {
  const output = vscode.window.createOutputChannel('Scenario');
  const settings = () => pairing.serverSettings((key, fallback) =>
    vscode.workspace.getConfiguration('scenario').get(key, fallback));
  client = new LanguageClient('scenario', 'Scenario documents',
    { command: program(context), args: ['lsp'], transport: TransportKind.stdio },
    {
      documentSelector: [{ scheme: 'file', language: 'scenario' }],
      initializationOptions: settings(),
      outputChannel: output,
      synchronize: { configurationSection: 'scenario' },
    });
  context.subscriptions.push(
    vscode.commands.registerCommand('scenario.check', () => run(context, output, 'check')),
    vscode.commands.registerCommand('scenario.compile', () => run(context, output, 'compile')),
    vscode.commands.registerCommand('scenario.view', () => run(context, output, 'view').then((pair) => {
      if (pair) vscode.env.openExternal(vscode.Uri.file(pairing.commandArguments('view', pair)[3]));
    })),
    output);
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
