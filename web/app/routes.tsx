import { Link, Route, Routes } from "react-router";
import { DatabaseDiagnosticsPage } from "@db/diagnostics/database-diagnostics-page";

function HomePage() {
  return (
    <main className="p-8">
      <h1>Lumeno</h1>
      <p>Billing, invoicing &amp; accounting for Ghanaian businesses</p>
      <nav>
        <Link to="/reports">Reports</Link>
      </nav>
    </main>
  );
}

function ReportsPage() {
  return (
    <main className="p-8">
      <h1>Reports</h1>
      <nav>
        <Link to="/">Home</Link>
      </nav>
    </main>
  );
}

function NotFoundPage() {
  return (
    <main className="p-8">
      <h1>Page not found</h1>
      <Link to="/">Go home</Link>
    </main>
  );
}

export function AppRoutes() {
  return (
    <Routes>
      <Route path="/" element={<HomePage />} />
      <Route path="/reports" element={<ReportsPage />} />
      <Route path="/diagnostics/database" element={<DatabaseDiagnosticsPage />} />
      <Route path="*" element={<NotFoundPage />} />
    </Routes>
  );
}
