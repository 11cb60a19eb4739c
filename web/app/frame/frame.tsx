import type { ReactNode } from "react";
import { Outlet } from "react-router";
import { Header } from "@app/frame/header";
import { Sidebar } from "@app/frame/sidebar";
import { SidebarProvider } from "@app/frame/sidebar-state";
import type { NavContext } from "@app/frame/navigation";
import { ScreenBoundary } from "@ui/error-boundary";

interface FrameProps extends NavContext {
  badges?: Readonly<Record<string, number>>;
  /** Sync indicator and account menu at the foot of the sidebar. */
  sidebarFooter?: ReactNode;
  /** The update banner and the offline banner, in that order. */
  banners?: ReactNode;
  /** Desktop menu-event handlers and the About dialog. */
  extras?: ReactNode;
}

/** The signed-in frame: sidebar, header, banners and the current screen inside a margin. */
export function Frame({ badges, sidebarFooter, banners, extras, ...context }: FrameProps) {
  return (
    <SidebarProvider>
      <div className="flex min-h-screen">
        <Sidebar {...context} {...(badges ? { badges } : {})} footer={sidebarFooter} />
        <div className="flex min-w-0 flex-1 flex-col">
          <Header />
          {banners}
          <main className="flex-1 p-6">
            {/* A screen's fault leaves the sidebar and header in place, so there is a way on. */}
            <ScreenBoundary>
              <Outlet />
            </ScreenBoundary>
          </main>
          {extras}
        </div>
      </div>
    </SidebarProvider>
  );
}
