import { useState, type FormEvent } from "react";
import { Navigate, useNavigate } from "react-router";
import { AuthCard, ErrorBox } from "@account/auth-card";
import { companyMembershipSchema } from "@api/auth-state";
import { firstErrorMessage } from "@api/envelope";
import { apiClient, useAuthStore } from "@api/session";
import { Button } from "@ui/button";
import { Input, Label } from "@ui/input";

/** "/select-company": choose one of the user's businesses, or create one (also onboarding). */
export function SelectCompanyPage() {
  const navigate = useNavigate();
  const { isAuthenticated, companies, selectCompany, addCompany, logout } = useAuthStore();
  const [creating, setCreating] = useState(companies.length === 0);
  const [name, setName] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  if (!isAuthenticated) return <Navigate to="/login" replace />;

  const choose = (id: string) => {
    selectCompany(id);
    void navigate("/", { replace: true });
  };

  const create = async (event: FormEvent) => {
    event.preventDefault();
    if (name.trim().length < 2) return;
    setError(null);
    setBusy(true);
    try {
      const envelope = await apiClient.post("/companies", { name });
      const company = envelope.success ? companyMembershipSchema.safeParse(envelope.data) : null;
      if (!company?.success) {
        setError(firstErrorMessage(envelope, "Failed to create company"));
        return;
      }
      addCompany(company.data);
      choose(company.data.id);
    } catch {
      setError("Network error. Please try again.");
    } finally {
      setBusy(false);
    }
  };

  const signOut = () => {
    logout();
    void navigate("/login", { replace: true });
  };

  return (
    <AuthCard
      subtitle={
        <>
          <h1 className="mb-1 text-xl font-semibold text-foreground">Select Business</h1>
          {companies.length > 0
            ? "Choose a business to continue"
            : "Create your first business to get started"}
        </>
      }
    >
      <ErrorBox message={error} />
      {creating ? (
        <form className="space-y-4" onSubmit={(event) => void create(event)}>
          <div className="space-y-2">
            <Label htmlFor="business-name">Business Name</Label>
            <Input
              id="business-name"
              placeholder="My Business"
              required
              minLength={2}
              value={name}
              onChange={(event) => setName(event.target.value)}
            />
          </div>
          <Button type="submit" className="w-full" disabled={busy || name.trim().length < 2}>
            {busy ? "Creating..." : "Create Business"}
          </Button>
          {companies.length > 0 && (
            <Button
              type="button"
              variant="ghost"
              className="w-full"
              onClick={() => setCreating(false)}
            >
              Back to list
            </Button>
          )}
        </form>
      ) : (
        <div className="space-y-2">
          {companies.map((company) => (
            <Button
              key={company.id}
              variant="outline"
              className="h-auto w-full flex-col items-start py-3"
              onClick={() => choose(company.id)}
            >
              <span>{company.name}</span>
              <span className="text-xs text-muted-foreground">{company.role}</span>
            </Button>
          ))}
          <Button
            variant="outline"
            className="w-full border-dashed"
            onClick={() => setCreating(true)}
          >
            + Create new business
          </Button>
        </div>
      )}
      <button
        type="button"
        className="mt-6 w-full text-center text-sm text-muted-foreground hover:underline"
        onClick={signOut}
      >
        Sign out
      </button>
    </AuthCard>
  );
}
