// Bundles the extension and its language client into dist/extension.js,
// so that the package needs no node_modules.
'use strict';
require('esbuild').buildSync({
  entryPoints: [__dirname + '/src/extension.js'],
  bundle: true,
  outfile: __dirname + '/dist/extension.js',
  platform: 'node',
  format: 'cjs',
  target: 'node20',
  external: ['vscode'],
  logLevel: 'warning',
});
