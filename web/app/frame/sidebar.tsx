import { ChevronRightIcon } from "lucide-react";
import { Collapsible, Dialog as DialogPrimitive } from "radix-ui";
import type { ReactNode } from "react";
import { Link, useLocation } from "react-router";
import {
  COMMUNICATION_NAVIGATION,
  isEntryActive,
  MAIN_NAVIGATION,
  SETTINGS_ENTRY,
  visibleEntries,
  visibleNavigation,
  type NavContext,
  type NavEntry,
  type NavGroup,
} from "@app/frame/navigation";
import { useSidebar } from "@app/frame/sidebar-state";
import { cn } from "@ui/cn";
import { useTheme } from "@ui/theme";
import { Tooltip } from "@ui/tooltip";

interface SidebarProps extends NavContext {
  /** Badges by entry url, for example the low-stock count on "/items". */
  badges?: Readonly<Record<string, number>>;
  /** The sync indicator and the account menu. */
  footer?: ReactNode;
}

function Badge({ count }: { count: number | undefined }) {
  if (!count || count <= 0) return null;
  return (
    <span className="ml-auto rounded-full bg-red-600 px-1.5 text-xs font-semibold text-white">
      {count}
    </span>
  );
}

function EntryLink({
  entry,
  compact,
  badge,
}: {
  entry: NavEntry;
  compact: boolean;
  badge?: number;
}) {
  const { pathname } = useLocation();
  const active = isEntryActive(entry.url, pathname);
  const Icon = entry.icon;
  return (
    <Tooltip content={entry.title} side="right" disabled={!compact}>
      <Link
        to={entry.url}
        aria-current={active ? "page" : undefined}
        className={cn(
          "flex h-8 items-center gap-2 rounded-md px-2 text-sm hover:bg-muted",
          active && "bg-muted font-medium text-primary",
        )}
      >
        {Icon && <Icon className="size-4 shrink-0" />}
        {!compact && <span className="truncate">{entry.title}</span>}
        {!compact && <Badge count={badge} />}
        {compact && <span className="sr-only">{entry.title}</span>}
      </Link>
    </Tooltip>
  );
}

function GroupItem({
  group,
  compact,
  badges,
}: {
  group: NavGroup;
  compact: boolean;
  badges: Readonly<Record<string, number>>;
}) {
  const { pathname } = useLocation();
  const active = group.entries.some((e) => isEntryActive(e.url, pathname));
  const Icon = group.icon;
  if (compact) {
    const first = group.entries[0];
    return first ? (
      <EntryLink entry={{ ...first, title: group.title, icon: Icon }} compact />
    ) : null;
  }
  return (
    <Collapsible.Root defaultOpen={active} className="group/collapsible">
      <Collapsible.Trigger
        className={cn(
          "flex h-8 w-full items-center gap-2 rounded-md px-2 text-sm hover:bg-muted",
          active && "font-medium text-primary",
        )}
      >
        <Icon className="size-4 shrink-0" />
        <span className="truncate">{group.title}</span>
        <ChevronRightIcon className="ml-auto size-4 transition-transform group-data-[state=open]/collapsible:rotate-90" />
      </Collapsible.Trigger>
      <Collapsible.Content className="ml-4 border-l border-border pl-2">
        {group.entries.map((e) => (
          <EntryLink key={e.url} entry={e} compact={false} badge={badges[e.url]} />
        ))}
      </Collapsible.Content>
    </Collapsible.Root>
  );
}

function SidebarBody({
  compact,
  badges = {},
  footer,
  ...context
}: SidebarProps & { compact: boolean }) {
  const { resolvedTheme } = useTheme();
  const main = visibleNavigation(MAIN_NAVIGATION, context);
  const communication = visibleEntries(COMMUNICATION_NAVIGATION, context);
  const heading = (title: string) =>
    !compact && <p className="px-2 pb-1 pt-3 text-xs font-medium text-muted-foreground">{title}</p>;
  return (
    <div className="flex h-full flex-col bg-sidebar">
      <div className="flex h-14 items-center px-3">
        {compact ? (
          <img src="/logos/icon/icon-primary.png" alt="Lumeno" className="size-7" />
        ) : (
          <img src={`/logos/full/logo-${resolvedTheme}.png`} alt="Lumeno" className="h-8" />
        )}
      </div>
      <nav className="flex-1 overflow-y-auto px-2" aria-label="Main navigation">
        {heading("Main")}
        {main.map((item) =>
          item.kind === "entry" ? (
            <EntryLink key={item.url} entry={item} compact={compact} badge={badges[item.url]} />
          ) : (
            <GroupItem key={item.title} group={item} compact={compact} badges={badges} />
          ),
        )}
        {communication.length > 0 && heading("Communication")}
        {communication.map((e) => (
          <EntryLink key={e.url} entry={e} compact={compact} />
        ))}
        <div className="pt-3">
          <EntryLink entry={SETTINGS_ENTRY} compact={compact} />
        </div>
      </nav>
      <div
        className={cn(
          "border-t border-border p-2",
          // Icons only: the sync label and the account texts give way in the narrow column.
          compact &&
            "[&_[data-sidebar-label]]:hidden [&_button>span]:hidden [&_button]:justify-center",
        )}
      >
        {footer}
      </div>
    </div>
  );
}

/** The frame's left column: a fixed column on wide windows, a sliding panel on narrow ones. */
export function Sidebar(props: SidebarProps) {
  const { expanded, narrow, panelOpen, setPanelOpen } = useSidebar();
  if (narrow) {
    return (
      <DialogPrimitive.Root open={panelOpen} onOpenChange={setPanelOpen}>
        <DialogPrimitive.Portal>
          <DialogPrimitive.Overlay className="fixed inset-0 z-40 bg-black/50" />
          <DialogPrimitive.Content className="fixed inset-y-0 left-0 z-50 w-72 border-r border-border">
            <DialogPrimitive.Title className="sr-only">Navigation</DialogPrimitive.Title>
            <SidebarBody {...props} compact={false} />
          </DialogPrimitive.Content>
        </DialogPrimitive.Portal>
      </DialogPrimitive.Root>
    );
  }
  return (
    <aside
      className={cn(
        "sticky top-0 h-screen shrink-0 border-r border-border transition-[width]",
        expanded ? "w-64" : "w-12",
      )}
      data-state={expanded ? "expanded" : "collapsed"}
    >
      <SidebarBody {...props} compact={!expanded} />
    </aside>
  );
}
