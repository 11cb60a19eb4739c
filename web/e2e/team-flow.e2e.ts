import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchBrowser } from "./browser";
import { sharedService, signInAt, createBusinessThroughScreen } from "./sign-in";

/** Opens a select by its accessible name and picks the option. */
async function choose(page: Page, selectName: string, option: string) {
  await page.getByRole("combobox", { name: selectName }).click();
  await page.getByRole("option", { name: option, exact: true }).click();
}

describe("a team in Chromium against the real service", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterAll(async () => {
    await browser.close();
  });

  const newPage = async () =>
    (await browser.newContext({ viewport: { width: 1280, height: 800 } })).newPage();

  it("invites a member by phone, changes the role, removes the member and logs each step", async () => {
    const baseUrl = inject("baseUrl");
    const memberPhone = "0209876543";
    const owner = await newPage();
    await signInAt(owner, sharedService(), "0249876543", "/login");
    await createBusinessThroughScreen(owner, "Ama Mart");
    await owner.waitForSelector("text=Synced");

    // The owner's own row: a badge, no selector, no delete button.
    await owner.goto(`${baseUrl}/settings/team`);
    await owner.waitForSelector("text=Manage your team and their roles");
    await owner.waitForSelector("td >> text=0249876543");
    await expect(owner.getByRole("combobox").count()).resolves.toBe(0);

    await owner.click("text=Invite Member");
    await owner.fill("#invite-phone", memberPhone);
    await choose(owner, "Role", "Manager");
    await owner.screenshot({ path: "test-results/invite-dialog.png" });
    await owner.click("text=Send Invite");
    await owner.waitForSelector("text=Team member invited successfully");
    await owner.waitForSelector(`td >> text=${memberPhone}`);
    await owner.screenshot({ path: "test-results/team-members.png" });

    // The invited person signs in with a code from the outbox and lands in the business.
    const member = await newPage();
    await signInAt(member, sharedService(), memberPhone, "/login");
    await member.waitForSelector("text=Synced");
    await expect(member.locator("text=Ama Mart").count()).resolves.toBeGreaterThan(0);
    await member.goto(`${baseUrl}/settings/team`);
    await member.waitForSelector("td >> text=0249876543");
    // A Manager sees the team but may neither invite nor change roles.
    await expect(member.locator("text=Invite Member").count()).resolves.toBe(0);

    // The owner makes the member a Salesperson: the member's next read of the team is refused.
    await choose(owner, `Role of ${memberPhone}`, "Salesperson");
    await owner.waitForSelector("text=Role updated");
    await member.reload();
    await member.waitForSelector("text=You do not have permission to perform this action");

    // Removed: the very next call is refused outright.
    await owner.click(`[aria-label="Remove ${memberPhone}"]`);
    await owner.waitForSelector("text=Remove team member?");
    await owner.getByRole("button", { name: "Remove", exact: true }).click();
    await owner.waitForSelector("text=Team member removed");
    await owner.waitForSelector("text=Inactive");
    const refused = await member.evaluate(async () => {
      const auth = JSON.parse(localStorage.getItem("auth-storage") ?? "{}") as {
        state: { accessToken: string; selectedCompanyId: string };
      };
      const answer = await fetch("/api/v1/companies/current", {
        headers: {
          Authorization: `Bearer ${auth.state.accessToken}`,
          "X-Company-Id": auth.state.selectedCompanyId,
        },
      });
      return { status: answer.status, body: (await answer.json()) as unknown };
    });
    expect(refused).toEqual({
      status: 403,
      body: {
        success: false,
        data: null,
        errors: [{ code: "FORBIDDEN", message: "You do not have access to this company" }],
      },
    });

    // A custom role, then the activity log with every step.
    await owner.goto(`${baseUrl}/settings/custom-roles`);
    await owner.waitForSelector("text=No custom roles defined yet.");
    await owner.getByRole("button", { name: "Create Role", exact: true }).click();
    await owner.fill("#role-name", "Cashier");
    await owner.click("#perm-UsePOS");
    await owner.click("#perm-ViewItems");
    await owner.screenshot({ path: "test-results/custom-role-dialog.png" });
    await owner.getByRole("dialog").getByRole("button", { name: "Create Role" }).click();
    await owner.waitForSelector("text=Custom role created");
    await owner.waitForSelector("text=2 permissions");
    await owner.screenshot({ path: "test-results/custom-roles.png" });

    await owner.goto(`${baseUrl}/settings/audit-log`);
    for (const action of [
      "Company Created",
      "Team Member Invited",
      "Team Role Changed",
      "Team Member Removed",
      "Custom Role Created",
    ]) {
      await owner.waitForSelector(`text=${action}`);
    }
    await owner.waitForSelector(`text=${memberPhone}: Manager to Salesperson`);
    await owner.screenshot({ path: "test-results/activity-log.png" });
  });
});
