import { ChevronLeftIcon, ChevronRightIcon } from "lucide-react";
import { Button } from "@ui/button";

export const PAGE_SIZE = 20;

export interface PageInfo {
  page: number;
  totalPages: number;
  totalCount: number;
}

export function pagerText({ page, totalPages, totalCount }: PageInfo): string {
  return `Showing page ${page} of ${totalPages} (${totalCount} total)`;
}

interface PagerProps extends PageInfo {
  onPageChange: (page: number) => void;
  /** The text beside the buttons; the list convention's text when left out. */
  format?: (info: PageInfo) => string;
}

/** "Previous" and "Next" with the page text; nothing when everything fits on one page. */
export function Pager({
  page,
  totalPages,
  totalCount,
  onPageChange,
  format = pagerText,
}: PagerProps) {
  if (totalPages <= 1) return null;
  return (
    <div className="flex flex-wrap items-center justify-between gap-2 px-1 py-2 text-sm">
      <span className="text-muted-foreground">{format({ page, totalPages, totalCount })}</span>
      <div className="flex gap-2">
        <Button
          variant="outline"
          size="sm"
          disabled={page <= 1}
          onClick={() => onPageChange(page - 1)}
        >
          <ChevronLeftIcon />
          Previous
        </Button>
        <Button
          variant="outline"
          size="sm"
          disabled={page >= totalPages}
          onClick={() => onPageChange(page + 1)}
        >
          Next
          <ChevronRightIcon />
        </Button>
      </div>
    </div>
  );
}
