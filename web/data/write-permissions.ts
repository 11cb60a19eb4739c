import { createContext, useContext } from "react";

/**
 * The permission keys the data layer checks local writes against are defined above it, with the
 * team screens. That module registers their type here (`declare module`), so a key given to a
 * data operation is checked when the client is compiled, without an import from the data layer
 * upwards; unregistered, a key is any text.
 */
// eslint-disable-next-line @typescript-eslint/no-empty-object-type -- filled by declaration merging
export interface PermissionKeyRegister {}

export type WritePermission = PermissionKeyRegister extends { key: infer K extends string }
  ? K
  : string;

/**
 * The signed-in user's permission keys, given by whoever knows the user (the team module's
 * `PermissionsProvider`). Outside a provider no local write is allowed.
 */
export const WritePermissionsContext = createContext<ReadonlySet<WritePermission>>(new Set());

export function useWritePermissions(): ReadonlySet<WritePermission> {
  return useContext(WritePermissionsContext);
}
