import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { PharmacyCards } from "./pharmacy-summary";

const get = vi.hoisted(() => vi.fn());
const businessType = vi.hoisted(() => ({ value: "Pharmacy" }));
vi.mock("@api/session", () => ({
  apiClient: { get },
  useAuthStore: (pick: (s: { selectedCompanyId: string }) => unknown) =>
    pick({ selectedCompanyId: "c1" }),
}));
vi.mock("@account/company-settings", () => ({
  useCompanySettings: () => ({ data: { businessType: businessType.value } }),
}));

function renderCards() {
  const queries = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(
    <QueryClientProvider client={queries}>
      <PharmacyCards />
    </QueryClientProvider>,
  );
}

const counts = {
  expiredBatchCount: 3,
  expiringSoonBatchCount: 7,
  pendingPrescriptionCount: 2,
  pendingClaimCount: 0,
};

describe("the pharmacy's counts on the dashboard", () => {
  beforeEach(() => {
    get.mockReset();
    businessType.value = "Pharmacy";
  });

  it("shows the service's four counts", async () => {
    get.mockResolvedValue({ success: true, data: counts });
    renderCards();
    for (const [label, value] of [
      ["Expired Items", "3"],
      ["Expiring Soon", "7"],
      ["Pending Rx", "2"],
      ["Pending Claims", "0"],
    ]) {
      await waitFor(() =>
        expect(screen.getByRole("group", { name: label }).textContent).toContain(value),
      );
    }
    expect(get).toHaveBeenCalledWith("/pharmacy-reports/dashboard");
  });

  it.each([
    [
      "the service's message",
      { success: false, errors: [{ code: "NOT_FOUND", message: "Route not found" }] },
      "Route not found",
    ],
    [
      "the fallback for an answer without one",
      { success: false, errors: [] },
      "Failed to fetch dashboard",
    ],
    [
      "the fallback for a malformed answer",
      { success: true, data: { expiredBatchCount: "3" } },
      "Failed to fetch dashboard",
    ],
  ])("shows %s in place of the counts", async (_, answer, text) => {
    get.mockResolvedValue(answer);
    renderCards();
    await waitFor(() => expect(screen.getByRole("status").textContent).toBe(text));
    expect(screen.queryByRole("group")).toBeNull();
  });

  it("shows the fallback when no answer comes at all", async () => {
    get.mockRejectedValue(new TypeError("Failed to fetch"));
    renderCards();
    await waitFor(() =>
      expect(screen.getByRole("status").textContent).toBe("Failed to fetch dashboard"),
    );
  });

  it("asks nothing and shows nothing for any other business", () => {
    businessType.value = "General";
    const { container } = renderCards();
    expect(container.textContent).toBe("");
    expect(get).not.toHaveBeenCalled();
  });
});
