import { Navigate, Outlet, useLocation } from "react-router";
import { useAuthStore } from "@api/session";

/**
 * Sign-in guard: signed out goes to "/login" remembering where the user was heading; signed in
 * without a selected company goes to "/select-company".
 */
export function RequireAuth() {
  const location = useLocation();
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  const selectedCompanyId = useAuthStore((s) => s.selectedCompanyId);
  if (!isAuthenticated) return <Navigate to="/login" replace state={{ from: location }} />;
  if (!selectedCompanyId) return <Navigate to="/select-company" replace />;
  return <Outlet />;
}
