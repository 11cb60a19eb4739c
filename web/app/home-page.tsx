import { useAuthStore } from "@api/session";

/** "/": the business's home. The day's figures arrive with the dashboard. */
export function HomePage() {
  const company = useAuthStore((s) => s.companies.find((c) => c.id === s.selectedCompanyId));
  const user = useAuthStore((s) => s.user);
  return (
    <div className="space-y-2">
      <h1 className="text-2xl font-bold">Dashboard</h1>
      <p className="text-muted-foreground">
        Welcome{user?.fullName ? `, ${user.fullName}` : ""}. You are working in{" "}
        <span className="font-medium text-foreground">{company?.name}</span>.
      </p>
    </div>
  );
}
