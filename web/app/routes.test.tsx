import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { beforeEach, describe, expect, it } from "vitest";
import { AppRoutes } from "@app/routes";
import { useAuthStore } from "@api/session";
import { ThemeProvider } from "@ui/theme";

const user = { id: "u1", fullName: "Ama", email: null, phoneNumber: "0241234567" };
const company = (id: string) => ({ id, name: `Shop ${id}`, role: "Owner" });

function renderAt(path: string) {
  return render(
    <QueryClientProvider client={new QueryClient()}>
      <ThemeProvider>
        <MemoryRouter initialEntries={[path]}>
          <AppRoutes />
        </MemoryRouter>
      </ThemeProvider>
    </QueryClientProvider>,
  );
}

describe("route guards", () => {
  beforeEach(() => {
    useAuthStore.getState().logout();
  });

  it("sends a signed-out user to the sign-in screen", () => {
    renderAt("/settings");
    expect(screen.getByText("Enter your phone number to sign in")).toBeTruthy();
  });

  it("asks a user with two companies and none selected to choose", () => {
    useAuthStore.getState().setAuth(user, "a", "r", [company("1"), company("2")]);
    renderAt("/");
    expect(screen.getByText("Choose a business to continue")).toBeTruthy();
    expect(screen.getByText("Shop 2")).toBeTruthy();
  });

  it("opens the create form at once for a user without a company", () => {
    useAuthStore.getState().setAuth(user, "a", "r", []);
    renderAt("/");
    expect(screen.getByText("Create your first business to get started")).toBeTruthy();
    expect(screen.getByLabelText("Business Name")).toBeTruthy();
  });

  it("shows an empty window for a path that matches no route", () => {
    const { container } = renderAt("/no-such-screen");
    expect(container.textContent).toBe("");
  });
});
