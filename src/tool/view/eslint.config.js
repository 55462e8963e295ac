// The page's script is a few files that share one scope (the build joins
// them inside one function, in the order CMakeLists.txt lists them), so a
// name one file defines is used by the next: the linter checks each file's
// own mistakes, and the pure files, which must stand alone, for undefined
// names too.
"use strict";
const js = require("@eslint/js");

const browser = Object.fromEntries(["document", "window", "location", "history", "performance",
  "requestAnimationFrame", "getComputedStyle", "innerWidth", "innerHeight", "setTimeout",
  "clearTimeout", "URL", "Blob", "Image", "addEventListener", "console"].map(n => [n, "readonly"]));
const pure = ["markup.js", "kilometres.js", "fitting.js"];

module.exports = [
  { ignores: ["node_modules/**"] },
  js.configs.recommended,
  {
    files: ["*.js"],
    ignores: ["eslint.config.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "script", globals: browser },
    rules: {
      // Defined in one file, used in another.
      "no-unused-vars": ["error", { vars: "local", args: "none" }],
      "no-undef": "off",
      eqeqeq: "error",
      "no-var": "error",
    },
  },
  {
    files: pure,
    rules: { "no-undef": "error", "prefer-const": "error" },
    languageOptions: { globals: {} },
  },
  {
    files: ["test/*.js", "eslint.config.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "commonjs",
      globals: { require: "readonly", module: "writable", __dirname: "readonly", console: "readonly" } },
  },
];
