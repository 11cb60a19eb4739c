// The bridge contract between the desktop host and the client, typed. It mirrors
// bridge-contract.json, from which the host's C++ command table is generated at build time;
// bridge-contract.test.ts fails when the two differ.

export const bridgeContract = {
  version: 1,
  global: "__LUMENO_HOST__",
  commands: {
    print_pdf: {
      kind: "custom",
      args: { path: "string" },
      result: "null",
      errors: ["Print failed: "],
    },
    install_update: {
      kind: "custom",
      args: {},
      result: "null",
      errors: [
        "Updater init failed: ",
        "Update check failed: ",
        "No update available",
        "Update install failed: ",
      ],
    },
    store_load: {
      kind: "facility",
      args: { name: "string" },
      result: "number",
      errors: ["Store not allowed: "],
    },
    store_get: {
      kind: "facility",
      args: { rid: "number", key: "string" },
      result: "string|null",
      errors: ["Unknown store handle"],
    },
    store_set: {
      kind: "facility",
      args: { rid: "number", key: "string", value: "string" },
      result: "null",
      errors: ["Unknown store handle"],
    },
    store_delete: {
      kind: "facility",
      args: { rid: "number", key: "string" },
      result: "boolean",
      errors: ["Unknown store handle"],
    },
    store_save: {
      kind: "facility",
      args: { rid: "number" },
      result: "null",
      errors: ["Unknown store handle", "Store not saved: "],
    },
    dialog_save: {
      kind: "facility",
      args: { defaultPath: "string", filters: "array" },
      result: "string|null",
      errors: [],
    },
    fs_write_file: {
      kind: "facility",
      args: { path: "string", data: "string" },
      result: "null",
      errors: ["Path not allowed: ", "Write failed: "],
    },
    path_temp_dir: {
      kind: "facility",
      args: {},
      result: "string",
      errors: [],
    },
  },
  events: {
    "update-available": "object",
    "no-update-available": "null",
    "menu-print": "null",
    "menu-export-data": "null",
    "show-about": "object",
    "autostart-changed": "boolean",
    "window-focus": "null",
  },
} as const;

type Contract = typeof bridgeContract;
export type CommandName = keyof Contract["commands"];
export type HostEventName = keyof Contract["events"];

type WireType<T> = T extends "string"
  ? string
  : T extends "number"
    ? number
    : T extends "boolean"
      ? boolean
      : T extends "array"
        ? unknown[]
        : T extends "object"
          ? Record<string, unknown>
          : T extends "null"
            ? null
            : T extends "string|null"
              ? string | null
              : never;

type ArgsSpec<C extends CommandName> = Contract["commands"][C]["args"];
export type CommandArgs<C extends CommandName> = {
  -readonly [K in keyof ArgsSpec<C>]: WireType<ArgsSpec<C>[K]>;
};
export type CommandResult<C extends CommandName> = WireType<Contract["commands"][C]["result"]>;
