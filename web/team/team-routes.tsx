import { Outlet, Route } from "react-router";
import { apiClient, useAuthStore } from "@api/session";
import { ActivityLogPage } from "./activity-log-page";
import { CustomRolesPage } from "./custom-roles-page";
import { TeamClientProvider } from "./team-queries";
import { TeamPage } from "./team-page";

function TeamScreens() {
  const userId = useAuthStore((s) => s.user?.id ?? null);
  return (
    <TeamClientProvider client={apiClient} currentUserId={userId}>
      <Outlet />
    </TeamClientProvider>
  );
}

/**
 * The team screens, inside the settings frame; the route permission table guards each path
 * ("ViewTeamMembers", "ChangeTeamRole", "ViewAuditLog").
 */
export const teamRoutes = (
  <Route element={<TeamScreens />}>
    <Route path="/settings/team" element={<TeamPage />} />
    <Route path="/settings/custom-roles" element={<CustomRolesPage />} />
    <Route path="/settings/audit-log" element={<ActivityLogPage />} />
  </Route>
);
