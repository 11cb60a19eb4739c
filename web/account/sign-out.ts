import { closeDatabase } from "@db/database";
import { apiClient, useAuthStore } from "@api/session";
import { forgetCompanyMemory } from "@app/query-client";
import { syncEngine } from "@sync/engine-instance";

/** Stops syncing, tells the service (failures ignored), closes the database, clears the sign-in. */
export async function signOut(): Promise<void> {
  syncEngine.stopPeriodic();
  try {
    await apiClient.post("/auth/logout", {});
  } catch {
    // Signing out works offline too.
  }
  await closeDatabase().catch(() => undefined);
  useAuthStore.getState().logout();
  // Answers cached for this user must not be shown to the next one.
  forgetCompanyMemory();
}
