// Lint settings for the host's page scripts. Self-contained (no imports) so that it runs with the
// client's ESLint from web/node_modules without packages of its own; see tests/CMakeLists.txt.
const browser = Object.fromEntries(
  [
    "window",
    "document",
    "location",
    "performance",
    "requestAnimationFrame",
    "setTimeout",
    "clearTimeout",
    "URL",
    "HTMLAnchorElement",
    "JSON",
    "Promise",
    "Set",
    "Map",
    "Error",
    "console",
  ].map((name) => [name, "readonly"]),
);

export default [
  {
    files: ["**/*.js"],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: "script",
      globals: browser,
    },
    rules: {
      "no-undef": "error",
      "no-unused-vars": "error",
      "no-implicit-globals": "error",
      "no-var": "error",
      "prefer-const": "error",
      eqeqeq: "error",
      "no-eval": "error",
      "no-implied-eval": "error",
      "no-new-func": "error",
      strict: "off",
    },
  },
];
