import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

/** The folders of screens and their wiring: the top of the client. */
const FEATURES = ["app", "account", "team", "records", "documents", "home", "pdf", "pos"];
/** The UI kit and the host bridge: used by features and the sync presentation, never below. */
const UPPER_KITS = ["ui", "desktop"];

/** One lint zone per layer: its files may not import the folders above it. */
function layerZones(layers) {
  return Object.entries(layers).map(([layer, { above }]) => ({
    files: [`${layer}/**/*.{ts,tsx}`],
    ignores: ["**/*.test.{ts,tsx}"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              regex: `^@(${above.join("|")})/`,
              message: `${layer}/ sits below ${above.join(", ")}: it may not import them (docs/architecture.md, "Client layers").`,
            },
            {
              regex: "^\\.\\./",
              message:
                "Import other folders through their @-alias, so the layer zones see the arrow.",
            },
          ],
        },
      ],
    },
  }));
}

export default tseslint.config(
  { ignores: ["dist", "dist-test", "node_modules", "coverage", "test-results"] },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-explicit-any": "error",
      "@typescript-eslint/consistent-type-imports": "error",
    },
  },
  // The client's layers point one way: db (engine, page store, statement chain, migrations, the
  // local database interface) < data (repositories, the outbox, record access) < sync (push and
  // pull) < the features. money is arithmetic only; api, ui and desktop are kits the layers above
  // use. A layer imports nothing above it; tests may drive a layer from above. Cross-folder imports go through the @-aliases, so the zones see them.
  ...layerZones({
    db: { above: ["data", "sync", "api", "money", ...UPPER_KITS, ...FEATURES] },
    data: { above: ["sync", ...UPPER_KITS, ...FEATURES] },
    sync: { above: FEATURES },
    money: { above: ["db", "data", "sync", "api", ...UPPER_KITS, ...FEATURES] },
    api: { above: ["db", "data", "sync", "ui", ...FEATURES] },
    ui: { above: ["db", "data", "sync", "api", ...FEATURES] },
    desktop: { above: ["db", "data", "sync", "api", ...FEATURES] },
  }),
  {
    files: ["**/*.{js,mjs}"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
);
